// SPDX-License-Identifier: BSD-2-Clause
// The stacks the page's module (asyncified) needs at its deepest reads, a
// long name and a long file among them, measured under Node, each against
// a margin:
// - Asyncify's data block (wasi.mjs): what a waiting read's unwound calls
//   take of it, at most a quarter of its room;
// - the game's own stack in the module's memory (the 1 MiB that the build
//   places first): its deepest point, at most a quarter of the room above
//   Asyncify's block, which lies at its far end;
// - the JavaScript engine's native stack, which the module's calls use
//   too, and which some browsers give their workers less of than others
//   (Safari): the least V8 stack (node --stack-size) on which every game
//   still plays, less the least on which the module only starts (what Node
//   itself needs), at most a sixteenth of V8's own default (984 KiB).
//
//   node web/test/stack_test.mjs [build/web/igra.wasm]
//   node --stack-size=KIB web/test/stack_test.mjs --probe games|none build/web/igra.wasm
//       (plays the games once, or none: exit status 0 when all end as they should)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { UNWIND_DATA_AT, UNWIND_DATA_SIZE, WasiHost } from "../wasi.mjs";
import { exampleFiles, top } from "./models.mjs";

/** @typedef {import("../wasi.mjs").GameExports} GameExports */

const probe = process.argv[2] === "--probe" ? process.argv[3] : null;
const wasm = path.resolve(process.argv[probe ? 4 : 2] ?? path.join(top, "build/web/igra.wasm"));
const module = await WebAssembly.compile(fs.readFileSync(wasm));
// The game's stack, as the build links it.
const STACK_SIZE = Number(fs.readFileSync(path.join(top, "cmake/toolchains/wasm32-wasi.cmake"), "utf8")
  .match(/stack-size=(\d+)/)?.[1]);
const STACK_BOTTOM = UNWIND_DATA_AT + UNWIND_DATA_SIZE;  // what lies below is Asyncify's
const PAINT = 0xa5;

const win = fs.readFileSync(path.join(top, "examples/win.txt"));
const firstAnswer = win.indexOf("\n6\n") + 1;
/** The games: every example, a long name and a long file.
    @type {[string, Buffer][]} */
const games = [
  ...exampleFiles(),
  ["a 4 MB name", Buffer.concat([Buffer.alloc(4 << 20, "Ђ"), win.subarray(win.indexOf(10))])],
  ["a 3 MB file: 100,000 blank lines and a line of 1 MB of blanks before an answer", Buffer.concat([
    win.subarray(0, firstAnswer), Buffer.alloc(2 * 100_000, " \n"), Buffer.alloc(1 << 20, " "), Buffer.from("\n"),
    win.subarray(firstAnswer)])],
];

/** Plays `input` a line per read, each read waiting; returns its status
    and the most of Asyncify's block and of the game's stack it used.
    @param {Buffer} input */
async function measure(input) {
  let at = 0;
  let asyncify = 0;
  const host = new WasiHost({
    read(bytes) {
      const lineEnd = input.indexOf(10, at);
      const end = Math.min(lineEnd >= 0 ? lineEnd + 1 : input.length, at + bytes.length);
      return new Promise((resolve) => setImmediate(() => {
        bytes.set(input.subarray(at, end));
        resolve(end - at);
        at = end;
      }));
    },
    write: (bytes) => bytes.length,
  });
  const instance = await WebAssembly.instantiate(module, host.imports);
  const game = /** @type {GameExports} */ (/** @type {unknown} */ (instance.exports));
  const memory = new Uint8Array(game.memory.buffer);
  memory.fill(PAINT, STACK_BOTTOM, STACK_SIZE);
  // What the unwound calls took: the block's first word is where they end.
  const stopUnwind = game.asyncify_stop_unwind;
  if (!stopUnwind) throw new Error("the module is not asyncified");
  /** @type {GameExports} */
  const exports = {
    ...game,
    asyncify_stop_unwind() {
      const end = new DataView(game.memory.buffer).getUint32(UNWIND_DATA_AT, true);
      asyncify = Math.max(asyncify, end - (UNWIND_DATA_AT + 8));
      stopUnwind();
    },
  };
  // The host runs the instance's exports, the measuring one among them.
  const status = await host.startAsync(/** @type {WebAssembly.Instance} */ (/** @type {unknown} */ ({ exports })));
  const painted = new Uint8Array(game.memory.buffer, STACK_BOTTOM, STACK_SIZE - STACK_BOTTOM);
  const deepest = STACK_SIZE - STACK_BOTTOM - painted.findIndex((byte) => byte !== PAINT);
  return { status, asyncify, stack: deepest };
}

if (probe) {
  for (const [, input] of probe === "games" ? games : []) {
    const { status } = await measure(input);
    if (status !== 0) process.exit(1);
  }
  await WebAssembly.instantiate(module, new WasiHost({ read: () => 0, write: () => 0 }).imports);
  process.exit(0);
}

let failed = 0;
const check = (/** @type {boolean} */ ok, /** @type {string} */ what) => {
  if (!ok) failed++;
  console.log(`${ok ? "ok  " : "FAIL"}  ${what}`);
};

let most = { asyncify: 0, stack: 0 };
for (const [name, input] of games) {
  const used = await measure(input);
  console.log(`      ${name}: status ${used.status}, Asyncify's block ${used.asyncify} bytes, ` +
    `the game's stack ${used.stack} bytes`);
  most = { asyncify: Math.max(most.asyncify, used.asyncify), stack: Math.max(most.stack, used.stack) };
}
check(most.asyncify > 0 && most.asyncify <= UNWIND_DATA_SIZE / 4,
  `Asyncify's block: at most ${most.asyncify} of its ${UNWIND_DATA_SIZE} bytes (a quarter allowed)`);
check(most.stack > 0 && most.stack <= (STACK_SIZE - STACK_BOTTOM) / 4,
  `the game's stack: at most ${most.stack} of ${STACK_SIZE - STACK_BOTTOM} bytes (a quarter allowed)`);

/** The least native stack, in KiB, on which the probe of `games` ends
    well: halving down from V8's default.
    @param {"games" | "none"} which */
function least(which) {
  const plays = (/** @type {number} */ kib) => spawnSync(process.execPath, [`--stack-size=${kib}`, fileURLToPath(import.meta.url),
    "--probe", which, wasm], { stdio: "ignore" }).status === 0;
  let [low, high] = [0, 984];  // does not play at low, plays at high
  if (!plays(high)) return Infinity;
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (plays(middle)) high = middle;
    else low = middle;
  }
  return high;
}
const [withGames, without] = [least("games"), least("none")];
check(withGames - without <= 984 / 16, `the native stack: every game plays on ${withGames} KiB of V8's stack, ` +
  `Node and the module alone start on ${without}: the games add ${withGames - without} KiB (at most 61 allowed)`);

const total = 3;
console.log(`${Math.round((100 * (total - failed)) / total)}% tests passed, ${failed} tests failed out of ${total}`);
process.exit(failed ? 1 : 0);
