// SPDX-License-Identifier: BSD-2-Clause
// Writes the page's words (web/page/words.mjs) into a built page, so that
// the page reads well before its scripts run and without them:
//
//   node web/build_words.mjs FOLDER
//
// - first it checks the table of words: every language has each word that
//   English has, no other, and in the same form (a text, or a function of
//   as many arguments); a fault fails the build, naming the word and the
//   language;
// - index.html: each element that names a word (words.mjs's
//   WORD_ATTRIBUTES) gets it in its own language (its lang attribute) or in
//   English: data-word its leading text (the text before any child
//   element, which stays), data-word-label its aria-label,
//   data-word-content its content;
// - manifest.webmanifest: the manifest with each language's description,
//   one file a language (words.mjs names them; the page links to its own).
//
// Run it on the copied page before the offline list is made (make web).
import fs from "node:fs";
import path from "node:path";

import { manifestFile, tableFaults, word, WORD_ATTRIBUTES, WORDS } from "./page/words.mjs";

/** @param {string} text */
const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
/** @param {string} tag  @param {string} name */
const attribute = (tag, name) => tag.match(new RegExp(`\\s${name}="([^"]*)"`))?.[1];
/** The words in the language of a start tag's lang attribute, else English.
    @param {string} tag */
const wordsOf = (tag) => WORDS[/** @type {keyof WORDS} */ (attribute(tag, "lang") ?? "en")];

/** A start tag and the text after it up to the next tag, with the words it
    names written in.
    @param {string} tag  @param {string} text */
function withWords(tag, text) {
  for (const [named, target] of Object.entries(WORD_ATTRIBUTES)) {
    const key = attribute(tag, named);
    if (key === undefined) continue;
    const written = escaped(word(wordsOf(tag), key));
    if (target === null) {
      text = written;
      continue;
    }
    const value = `${target}="${written}"`;
    const existing = new RegExp(`\\s${target}="[^"]*"`);
    tag = existing.test(tag) ? tag.replace(existing, ` ${value}`) : tag.replace(/\s*\/?>$/, ` ${value}>`);
  }
  return tag + text;
}

/** @param {string} file */
function writeHtml(file) {
  const html = fs.readFileSync(file, "utf8");
  fs.writeFileSync(file, html.replace(/(<[a-z][a-z0-9]*\b[^>]*>)([^<]*)/g, (_, tag, text) => withWords(tag, text)));
}

/** @param {string} folder */
function writeManifests(folder) {
  const source = path.join(folder, manifestFile("en"));
  const manifest = JSON.parse(fs.readFileSync(source, "utf8"));
  for (const words of Object.values(WORDS)) {
    const own = { ...manifest, lang: words.lang, description: words.appDescription };
    fs.writeFileSync(path.join(folder, manifestFile(words.lang)), `${JSON.stringify(own, null, 2)}\n`);
  }
}

const folder = process.argv[2];
if (!folder || process.argv.length !== 3) {
  console.error("usage: node web/build_words.mjs FOLDER");
  process.exit(2);
}
const faults = tableFaults(WORDS);
if (faults.length > 0) {
  console.error(`web/page/words.mjs: the table of words is not complete:\n  ${faults.join("\n  ")}`);
  process.exit(1);
}
writeHtml(path.join(folder, "index.html"));
writeManifests(folder);
console.log(`${folder}: words written in ${Object.keys(WORDS).join(", ")}`);
