// SPDX-License-Identifier: BSD-2-Clause
// The table of the page's words and the build that writes them, under Node
// (no browser): the check that fails the build on an incomplete table, and
// the words written into a page whose control holds a child element.
//
//   node --test web/test/words_test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";

import { tableFaults, WORDS } from "../page/words.mjs";

const BUILD_WORDS = new URL("../build_words.mjs", import.meta.url).pathname;

test("the page's table of words is complete", () => {
  assert.deepEqual(tableFaults(WORDS), []);
});

test("an incomplete table names the word and the language", async (t) => {
  /** @type {[string, (bg: Record<string, any>) => void, string][]} */
  const cases = [
    ["a word missing", (bg) => delete bg.continue, "bg lacks the word continue"],
    ["a word English lacks", (bg) => (bg.extra = "x"), "bg has the word extra, which English lacks"],
    ["a text for a function", (bg) => (bg.fileRead = "x"), "bg: fileRead must be a function of 1 argument(s), as in English"],
    ["a function of other arguments", (bg) => (bg.fileFailed = () => "x"),
      "bg: fileFailed must be a function of 2 argument(s), as in English"],
    ["a function for a text", (bg) => (bg.won = () => "x"), "bg: won must be a text, as in English"],
    ["a word of a group missing", (bg) => (bg.field = { name: "x", number: "y" }), "bg lacks the word field.pause"],
  ];
  for (const [about, change, fault] of cases) {
    await t.test(about, () => {
      const bg = { ...WORDS.bg, field: { ...WORDS.bg.field } };
      change(bg);
      assert.deepEqual(tableFaults({ en: WORDS.en, bg }), [fault]);
    });
  }
});

test("the build writes a control's word before its child elements, which stay", () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "igra-words-"));
  try {
    fs.writeFileSync(path.join(folder, "index.html"),
      '<button data-word="open">old<svg aria-hidden="true"></svg> after</button>\n' +
      '<p lang="bg" data-word="noScript"></p><section data-word-label="screen" aria-label=""></section>\n');
    fs.writeFileSync(path.join(folder, "manifest.webmanifest"), "{}");
    execFileSync("node", [BUILD_WORDS, folder], { stdio: "ignore" });
    assert.equal(fs.readFileSync(path.join(folder, "index.html"), "utf8"),
      `<button data-word="open">${WORDS.en.open}<svg aria-hidden="true"></svg> after</button>\n` +
      `<p lang="bg" data-word="noScript">${WORDS.bg.noScript}</p>` +
      `<section data-word-label="screen" aria-label="${WORDS.en.screen}"></section>\n`);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
