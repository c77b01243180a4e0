// SPDX-License-Identifier: BSD-2-Clause
// The sums of the game's text, and their words, under Node:
//
//   node --test web/test/sums_test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import { sumInWords, sumsIn } from "../page/sums.mjs";
import { WORDS } from "../page/words.mjs";

const found = (/** @type {string} */ text) => sumsIn(text).map(([start, end]) => text.slice(start, end));

test("the sums of a text are its words of digits, unknowns and signs, without a phrase's end", () => {
  /** @type {[string, string[]][]} */
  const cases = [
    ["nameri taina vrata ... sus zadacha 2-(-2)+2=", ["2-(-2)+2="]],
    ["slednata zadacha: (12*12)+(13*13)+(14*14)-(15*15)=", ["(12*12)+(13*13)+(14*14)-(15*15)="]],
    ["edna zadacha: 60x-(3x*10)=1034-734", ["60x-(3x*10)=1034-734"]],
    ["eto q i neq 2x+2x=y, ako y = silata na ", ["2x+2x=y", "="]],
    [" to x=", ["x="]],
    ["bonus sila: sila +20 .", ["+20"]],
    ["za 9 min = ", ["="]],
    // The next text run on into the sum, the answer not shown between them.
    ["sus zadacha 2-(-2)+2=Ivan otvori vratata", ["2-(-2)+2="]],
    ["silata na Ivan to x=Ivan izchisli", ["x="]],
    ["edna zadacha: 60x-(3x*10)=1034-734Ti se opitvash", ["60x-(3x*10)=1034-734"]],
    // A hyphen in a word, a dash between words, a number alone: no sums.
    ["1-da otvorite sanduka", []],
    ["sveti po-silno ot drugite", []],
    ["ogneni topki - 12 ogneni topki za 1.5 min", []],
    ["1(da q izhvurli), 2(da q glatne),3...", []],
  ];
  for (const [text, sums] of cases) assert.deepEqual(found(text), sums, text);
});

test("a sum in words names each sign and bracket in the page's language, numbers and unknowns as written", () => {
  assert.equal(sumInWords("2-(-2)+2=", WORDS.en), "2 minus open bracket minus 2 close bracket plus 2 equals");
  assert.equal(sumInWords("60x-(3x*10)=1034-734", WORDS.en),
    "60x minus open bracket 3x times 10 close bracket equals 1034 minus 734");
  assert.equal(sumInWords("2-(-2)+2=", WORDS.bg),
    "2 минус отваряща скоба минус 2 затваряща скоба плюс 2 равно");
  assert.equal(sumInWords("=", WORDS.bg), "равно");
});
