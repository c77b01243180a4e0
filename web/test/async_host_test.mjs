// SPDX-License-Identifier: BSD-2-Clause
// The page's module (asyncified) under the host's two ways of reading:
// every read a Promise settled later, one line at a time (startAsync, as in
// the Web Worker), and every read at once from the whole input (start, as
// under node-run.mjs).  Both must write the same bytes and end with the
// same status: an unwind or rewind that loses or overwrites anything shows
// as a difference.  What the game says it reads each line for must be what
// the transcript models say of the same game.  It needs no browser and no
// npm package.
//
//   node web/test/async_host_test.mjs build/web/igra.wasm
import fs from "node:fs";
import path from "node:path";

import { WasiHost } from "../wasi.mjs";
import { answersOf, exampleFiles, top, typedGame } from "./models.mjs";

const module = await WebAssembly.compile(fs.readFileSync(process.argv[2] ?? path.join(top, "build/web/igra.wasm")));

/** Plays `input`: a line a read, each read a Promise settled later
    (`waiting`), or every read at once from the whole input.
    @param {Buffer} input  @param {boolean} waiting */
async function run(input, waiting) {
  let at = 0;
  /** @type {Buffer[]} */
  const out = [];
  /** What each line was read for.  @type {(string | null)[]} */
  const awaited = [];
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
    write(bytes) {
      out.push(Buffer.from(bytes));
      return bytes.length;
    },
  });
  const instance = await WebAssembly.instantiate(module, host.imports);
  const status = waiting ? await host.startAsync(instance) : host.start(instance);
  return { status, output: Buffer.concat(out), awaited };
}

const examples = exampleFiles();
const win = fs.readFileSync(path.join(top, "examples/win.txt"));
const model = typedGame("win");
/** Lines of a game from the models, each ended by LF.  @param {string[]} lines */
const typed = (lines) => Buffer.from(answersOf(lines));
/** @type {[string, Buffer][]} */
const cases = [
  ...examples,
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
