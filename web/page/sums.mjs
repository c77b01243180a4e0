// SPDX-License-Identifier: BSD-2-Clause
// The sums in the game's text, and how a voice is to say them.
//
// The game's puzzles are written as sums: "2-(-2)+2=", "60x-(3x*10)=1034-734",
// "2x+2x=y".  A screen reader says a live region's news with its
// punctuation off, and then a voice drops the signs, the brackets and the
// equals sign ("2-(-2)+2=" is heard as "2 minus 2 2"): a puzzle that cannot
// be heard cannot be solved by ear.  So the screen shows each sum as the
// game wrote it, whole on one line, and gives screen readers the same sum
// in words of the page's language ("2 minus open bracket minus 2 close
// bracket plus 2 equals"), where every sign can be told apart.
//
// A sum is a word of the text (between blanks, without the punctuation that
// ends a phrase) made only of digits, the unknowns x and y, points, brackets
// and the signs + - * =, holding a sign and a digit or an unknown, or a lone
// "=".  A hyphen inside a word ("1-da", "po-silno") or a dash between
// words is no sign.  A sum that the game's next text runs on into (as it
// does when a file gives the answer, which then is not shown) ends where
// that text begins, and holds an equals sign: "2-(-2)+2=Ivan otvori ...".

const SIGNS = "+-*=()";
const SUM = /^[0-9xy.()+\-*=]*$/;
const RUN_ON_SUM = /^[0-9xy.()+\-*]*=[0-9xy.()+\-*=]*/;
const WORD = /[^\s]+/g;
// What may end a phrase right after a sum ("2x+2x=y, ako ...").
const PHRASE_END = /[,;:!?]+$/;

/** Where the sums of `text` are: a list of [start, end) pairs, in order.
    @param {string} text */
export function sumsIn(text) {
  /** @type {[number, number][]} */
  const found = [];
  for (const match of text.matchAll(WORD)) {
    const word = match[0].replace(PHRASE_END, "");
    const sum = SUM.test(word) ? word : word.match(RUN_ON_SUM)?.[0] ?? "";
    if (/[+\-*=]/.test(sum) && (/[0-9xy]/.test(sum) || sum === "=")) found.push([match.index, match.index + sum.length]);
  }
  return found;
}

/** A sum in words, as a voice says it: each sign and bracket by its name
    in `words.signs`, the numbers and unknowns as written.
    @param {string} sum  @param {{signs: Record<string, string>}} words */
export function sumInWords(sum, words) {
  const parts = [];
  let number = "";
  for (const character of sum) {
    if (SIGNS.includes(character)) {
      if (number) parts.push(number);
      number = "";
      parts.push(words.signs[character]);
    } else {
      number += character;
    }
  }
  if (number) parts.push(number);
  return parts.join(" ");
}
