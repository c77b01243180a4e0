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
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { WasiHost } from "../wasi.mjs";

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

/** What the game reads each line of the answer file `name` for, by the models. */
function modelAwaited(name) {
  const script = path.join(top, "tests/support/typed_games.py");
  return JSON.parse(execFileSync("python3", [script, name.replace(/\.txt$/, "")], { encoding: "utf8" })).awaited;
}

const examples = path.join(top, "examples");
const rest = (name) => fs.readFileSync(path.join(examples, name)).subarray(5);  // after "Ivan\n"
const cases = [
  ...fs.readdirSync(examples).filter((name) => name.endsWith(".txt"))
    .map((name) => [name, fs.readFileSync(path.join(examples, name))]),
  // A name that makes the allocator grow memory while reads wait.
  ["a 3 MB name", Buffer.concat([Buffer.alloc(3_000_000, "N"), Buffer.from("\n"), rest("win.txt")])],
  ["letters at a question (106)", Buffer.from("Ivan\n\n\n\n\n\n\n\n\nabc\n")],
  ["input ends at a question", Buffer.from("Ivan\n\n\n")],
];

let failed = 0;
for (const [name, input] of cases) {
  const waited = await run(input, true);
  const atOnce = await run(input, false);
  let same = waited.status === atOnce.status && waited.output.equals(atOnce.output);
  if (name.endsWith(".txt")) {
    const expected = modelAwaited(name);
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
