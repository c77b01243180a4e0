// SPDX-License-Identifier: BSD-2-Clause
// Test support: Guidepup's virtual screen reader listening to a page, as a
// player who plays by ear hears it.  It is put into each page of a browser
// context before the page's own scripts run (so the page's strict content
// security policy stays on) and starts listening to the page's body once
// the body is parsed.  It speaks what a screen reader would: the new text
// of live regions ("polite: ..."), and the control that gets the focus.
//
//   const context = await browser.newContext({ initScripts: [listener()] });
//   ... const phrases = await heard(page);
import fs from "node:fs";
import path from "node:path";

import { top } from "./models.mjs";

/** @typedef {import("./engines.mjs").Page} Page */
/** A page's window with the reader in it, started.
    @typedef {typeof globalThis & {screenReader: import("@guidepup/virtual-screen-reader").Virtual,
      screenReaderStarted: Promise<void>}} Listening */

const BUNDLE = path.join(top,
  "build/web-tests/node_modules/@guidepup/virtual-screen-reader/lib/esm/index.browser.js");

/** The reader's browser bundle, an ES module, as a classic script that
    leaves the reader in window.screenReader and starts it. */
function readerScript() {
  const source = fs.readFileSync(BUNDLE, "utf8");
  const exports = /export\s*\{\s*([\w$]+) as Virtual\s*,\s*([\w$]+) as virtual\s*\};?/;
  if (!exports.test(source)) throw new Error(`${BUNDLE}: no export of Virtual and virtual to rewrite`);
  return `${source.replace(exports, "window.screenReader = $2;")}
    document.addEventListener("DOMContentLoaded", () => {
      window.screenReaderStarted = window.screenReader.start({ container: document.body });
    });`;
}

/** The init script (engines.mjs) that makes every page of a context
    listen with the virtual screen reader. */
export const listener = () => readerScript();

/** Everything the reader has said since it started or was last emptied.
    @param {Page} page */
export async function heard(page) {
  return page.evaluate(async () => {
    const { screenReader, screenReaderStarted } = /** @type {Listening} */ (globalThis);
    await screenReaderStarted;
    return screenReader.spokenPhraseLog();
  });
}

/** Empties what the reader has said.
    @param {Page} page */
export async function forget(page) {
  await page.evaluate(async () => {
    const { screenReader, screenReaderStarted } = /** @type {Listening} */ (globalThis);
    await screenReaderStarted;
    await screenReader.clearSpokenPhraseLog();
  });
}

/** What a phrase says, without the reader's note of a live region.
    @param {string} phrase */
export const said = (phrase) => phrase.replace(/^(polite|assertive): /, "");

/** How a screen reader gives a text: its white space folded.
    @param {string} text */
export const folded = (text) => text.replace(/\s+/g, " ").trim();

/** The new text of a piece of the game's output, as a screen reader
    speaks it: each line that holds more than white space, folded.
    @param {string} text */
export const piecesOf = (text) => text.split(/\r\n|\r|\n/).map(folded).filter(Boolean);

/** Reads with the reader's "next" command, as a player reads the page line
    by line: from the item the reader speaks as the phrase `from` to the
    one it speaks as `to`, and gives the text of each item in between, in
    order.  What the reader said meanwhile is then forgotten.
    @param {Page} page  @param {string} from  @param {string} to */
export async function readAlong(page, from, to) {
  const items = await page.evaluate(async ([first, last]) => {
    const { screenReader: reader, screenReaderStarted } = /** @type {Listening} */ (globalThis);
    await screenReaderStarted;
    /** @type {string[]} */
    const read = [];
    let started = false;
    for (let step = 0; step < 100000; step++) {
      await reader.next();
      const phrase = await reader.lastSpokenPhrase();
      if (started && phrase === last) return read;
      if (started) read.push(await reader.itemText());
      started ||= phrase === first;
    }
    throw new Error(`read on and on: never found ${JSON.stringify(started ? last : first)}`);
  }, [from, to]);
  await forget(page);
  return items;
}
