// SPDX-License-Identifier: BSD-2-Clause
// The page's module (asyncified) under the host's two ways of reading:
// every read a Promise settled later, one line at a time (startAsync, as in
// the Web Worker), and every read at once from the whole input (start, as
// under node-run.mjs).  Both must write the same bytes and end with the
// same status: an unwind or rewind that loses or overwrites anything shows
// as a difference.  What the game says it reads each line for must be what
// the transcript models say of the same game.
//
//   node web/test/async_host_test.mjs build/web/igra.wasm
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { WasiHost } from "../wasi.mjs";
import { typedGame } from "./page_kit.mjs";

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const module = await WebAssembly.compile(fs.readFileSync(process.argv[2] ?? "build/web/igra.wasm"));

function writer(out) {
  return (bytes) => {
    out.push(Buffer.from(bytes));
    return bytes.length;
  };
}

async function run(input, waiting) {
  let at = 0;
  const out = [];
  const awaited = [];  // what each line was read for
  const host = new WasiHost({
    read(bytes, what) {
      if (at < input.length && (at === 0 || input[at - 1] === 10)) awaited.push(what);
      const lineEnd = input.indexOf(10, at);
      const end = waiting && lineEnd >= 0 ? lineEnd + 1 : input.length;
      const fill = () => {
        const count = Math.min(bytes.length, end - at);
        bytes.set(input.subarray(at, at + count));
        at += count;
        return count;
      };
      return waiting ? new Promise((resolve) => setImmediate(() => resolve(fill()))) : fill();
    },
    write: writer(out),
  });
  const instance = await WebAssembly.instantiate(module, host.imports);
  const status = waiting ? await host.startAsync(instance) : host.start(instance);
  return { status, output: Buffer.concat(out), awaited };
}

const examples = path.join(top, "examples");
const win = fs.readFileSync(path.join(examples, "win.txt"));
const model = typedGame("win");
// Lines of a game from the models, each ended by LF.
const typed = (lines) => Buffer.from(lines.map((line) => `${line}\n`).join(""));
const cases = [
  ...fs.readdirSync(examples).filter((name) => name.endsWith(".txt"))
    .map((name) => [name, fs.readFileSync(path.join(examples, name))]),
  // A name that makes the allocator grow memory while reads wait.
  ["a 3 MB name", Buffer.concat([Buffer.alloc(3_000_000, "N"), win.subarray(win.indexOf(10))])],
  ["letters at a question (106)", typed(typedGame("letters").lines)],
  // The opening's lines only: level 1 runs to its first question, which finds no number.
  ["input ends at a question", typed(model.lines.slice(0, model.levels[0]))],
];

let failed = 0;
for (const [name, input] of cases) {
  const waited = await run(input, true);
  const atOnce = await run(input, false);
  let same = waited.status === atOnce.status && waited.output.equals(atOnce.output);
  if (name.endsWith(".txt")) {
    const expected = typedGame(name.replace(/\.txt$/, "")).awaited;
    if (waited.awaited.join() !== expected.join()) {
      same = false;
      console.log(`  read for: ${waited.awaited.join()}\n  models:   ${expected.join()}`);
    }
  }
  if (!same) failed++;
  console.log(`${same ? "ok  " : "FAIL"}  ${name} (status ${waited.status}, ${atOnce.status})`);
}
console.log(`${Math.round((100 * (cases.length - failed)) / cases.length)}% tests passed, ${failed} tests failed out of ${cases.length}`);
process.exit(failed ? 1 : 0);
