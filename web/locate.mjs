// SPDX-License-Identifier: BSD-2-Clause
// Reads back the code locations of a run-time error report from a
// WebAssembly build, where code has no addresses: a location is the 16-bit
// hash of the source file's name in its high half and the line in its low
// half (PlaceLocation in src/console/code_location.h).  Prints the file and
// line of each location given, searching the C++ files under src/:
//
//   node web/locate.mjs 2C450009 D2A50029
//   2C450009  line 9 of src/script/opening.cc
//   D2A50029  line 41 of src/console/program.cc
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

/** The 16-bit hash of a file name as the report shows it.
    @param {string} name */
function fileHash(name) {
  let hash = 2166136261;
  for (const byte of new TextEncoder().encode(name)) {
    hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  }
  return ((hash >>> 16) ^ (hash & 0xffff)) >>> 0;
}

/** The C++ files under `folder` (relative to the top of the tree).
    @param {string} folder
    @returns {string[]} */
function sourceFiles(folder) {
  return fs.readdirSync(path.join(top, folder), { withFileTypes: true }).flatMap((entry) => {
    const name = `${folder}/${entry.name}`;
    if (entry.isDirectory()) return sourceFiles(name);
    return /\.(cc|cpp|h)$/.test(entry.name) ? [name] : [];
  });
}

const files = sourceFiles("src");
let status = 0;
for (const word of process.argv.slice(2)) {
  const text = word.replace(/^\$/, "");
  if (!/^[0-9A-Fa-f]{8}$/.test(text)) {
    console.log(`${word}  not a location (8 hexadecimal digits)`);
    status = 1;
    continue;
  }
  const location = parseInt(text, 16);
  const line = location & 0xffff;
  const named = files.filter((name) => fileHash(name) === location >>> 16);
  if (named.length === 0) status = 1;
  const where = named.length ? named.map((name) => `line ${line} of ${name}`).join(" or ")
    : `line ${line} of no file under src/`;
  console.log(`${text.toUpperCase()}  ${where}`);
}
process.exit(status);
