// SPDX-License-Identifier: BSD-2-Clause
// A run of the game's screen cut to its ends (web/page/run.mjs), under
// Node: what it shows of its bytes, however they arrive.
//
//   node --test web/test/run_test.mjs
import assert from "node:assert/strict";
import test from "node:test";

import { Run, RUN_END } from "../page/run.mjs";

/** What a run of `bytes`, added in pieces of the sizes `pieces` (in turn,
    the last size again while bytes are left), shows when drawn: its text,
    and the mark of the bytes left out as "[count]".
    @param {Uint8Array} bytes  @param {number[]} pieces */
function shown(bytes, pieces) {
  const node = { text: "", replaceChildren(/** @type {string[]} */ ...parts) { this.text = parts.join(""); } };
  // The run's node and marks are the DOM's in the page; here, text.
  const run = new Run(/** @type {any} */ (node), "game", (text) => [text], (count) => /** @type {any} */ (`[${count}]`));
  for (let at = 0, i = 0; at < bytes.length; i++) {
    const size = pieces[Math.min(i, pieces.length - 1)];
    run.add(bytes.subarray(at, at + size));
    at += size;
  }
  run.draw();
  return node.text;
}

const encoder = new TextEncoder();
/** @param {number} count */
const ascii = (count) => encoder.encode("abcdefghij".repeat(Math.ceil(count / 10)).slice(0, count));

test("a run of at most twice RUN_END bytes shows whole, however it grows", () => {
  /** @type {[string, Uint8Array, number[]][]} */
  const cases = [
    ["within its head", ascii(RUN_END - 1), [RUN_END]],
    ["its head full", ascii(RUN_END), [RUN_END]],
    ["one byte past its head, added alone", ascii(RUN_END + 1), [RUN_END, 1]],
    ["a byte at a time", ascii(RUN_END + 7), [1]],
    ["both ends full, in pieces across the head's end", ascii(2 * RUN_END), [1000, 1, 30]],
  ];
  for (const [what, bytes, pieces] of cases) {
    assert.equal(shown(bytes, pieces), new TextDecoder().decode(bytes), what);
  }
});

test("a longer run shows its two ends at whole characters and counts exactly what it leaves out", () => {
  // Two-byte characters, and a one-byte start: no end falls between characters of its own.
  const bytes = encoder.encode(`x${"Ђорђе".repeat(RUN_END / 2)}`);
  const whole = shown(bytes, [bytes.length]);
  for (const pieces of [[1], [RUN_END + 1, 1], [3, 1000, 7]]) {
    assert.equal(shown(bytes, pieces), whole, `added in pieces of ${pieces.join(", ")}`);
  }
  const [, head, left, tail] = /^([^[]*)\[(\d+)\]([^[]*)$/.exec(whole) ?? [];
  assert.ok(!whole.includes("\ufffd"), "no character cut in two");
  assert.ok(encoder.encode(head).length <= RUN_END && encoder.encode(tail).length <= RUN_END, "each end at most RUN_END bytes");
  assert.ok(encoder.encode(head).length > RUN_END - 2 && encoder.encode(tail).length > RUN_END - 2, "each end as full as whole characters let it be");
  assert.equal(encoder.encode(head).length + Number(left) + encoder.encode(tail).length, bytes.length, "the mark counts the rest");
  assert.ok(new TextDecoder().decode(bytes).endsWith(tail), "the tail is the run's end");
});
