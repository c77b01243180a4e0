// SPDX-License-Identifier: BSD-2-Clause
// Writes into a built page what the game writes before its first read (the
// name's prompt), so that the page shows it in its first frame, before the
// game has loaded:
//
//   node web/build_prompt.mjs FOLDER
//
// It runs FOLDER/igra.wasm through the page's own host (wasi.mjs) up to its
// first read and puts the bytes, as text, into index.html's game screen
// (<pre id="output">).  The page's screen (screen.mjs) takes that text as
// foretold and checks it against every byte the game then writes.  Bytes
// that HTML cannot hold as they are (not UTF-8, a CR, a NUL) are not
// written: the page then shows the prompt when the game writes it.
import fs from "node:fs";
import path from "node:path";

import { WasiHost } from "./wasi.mjs";

/** The game's output before its first read.
    @param {string} wasm  the module's file */
async function firstOutput(wasm) {
  /** @type {Buffer[]} */
  const written = [];
  const firstRead = new Error("the first read");
  const host = new WasiHost({
    read() {
      throw firstRead;
    },
    write(bytes) {
      written.push(Buffer.from(bytes));
      return bytes.length;
    },
  });
  const instance = await WebAssembly.instantiate(await WebAssembly.compile(fs.readFileSync(wasm)), host.imports);
  try {
    host.start(instance);
    throw new Error(`${wasm} ended without reading`);
  } catch (error) {
    if (error !== firstRead) throw error;
  }
  return Buffer.concat(written);
}

/** The bytes as text that HTML holds exactly, escaped, or null.
    @param {Buffer} bytes */
function asHtml(bytes) {
  let text;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
  if (/[\r\0]/.test(text)) return null;
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

const folder = process.argv[2];
if (!folder || process.argv.length !== 3) {
  console.error("usage: node web/build_prompt.mjs FOLDER");
  process.exit(2);
}
const page = path.join(folder, "index.html");
const screen = /(<pre id="output"[^>]*>)(<\/pre>)/;
const html = fs.readFileSync(page, "utf8");
if (!screen.test(html)) {
  console.error(`${page}: no empty <pre id="output"> to write the game's first output into`);
  process.exit(1);
}
const first = await firstOutput(path.join(folder, "igra.wasm"));
const text = asHtml(first);
if (text === null) {
  console.log(`${folder}: the game's first output (${first.length} bytes) is not text HTML holds: not written`);
} else {
  fs.writeFileSync(page, html.replace(screen, (_, open, close) => `${open}${text}${close}`));
  console.log(`${folder}: the game's first output written into the page (${first.length} bytes)`);
}
