// SPDX-License-Identifier: BSD-2-Clause
// Writes the page's words (web/page/words.mjs) into a built page, so that
// the page reads well before its scripts run and without them:
//
//   node web/build_words.mjs FOLDER
//
// - index.html: each element that names a word gets it in its own
//   language (its lang attribute) or in English: data-word its text,
//   data-word-label its aria-label, data-word-content its content;
// - manifest.webmanifest: the manifest with each language's description,
//   one file a language (words.mjs names them; the page links to its own).
//
// Run it on the copied page before the offline list is made (make web).
import fs from "node:fs";
import path from "node:path";

import { manifestFile, word, WORDS } from "./page/words.mjs";

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
const attribute = (tag, name) => tag.match(new RegExp(`\\s${name}="([^"]*)"`))?.[1];

// A start tag with its words written in: the language its lang attribute
// names, else English.
function startTag(tag) {
  const words = WORDS[attribute(tag, "lang") ?? "en"];
  for (const [named, target] of [["data-word-label", "aria-label"], ["data-word-content", "content"]]) {
    const key = attribute(tag, named);
    if (key === undefined) continue;
    const value = `${target}="${escaped(word(words, key))}"`;
    const existing = new RegExp(`\\s${target}="[^"]*"`);
    tag = existing.test(tag) ? tag.replace(existing, ` ${value}`) : tag.replace(/\s*\/?>$/, ` ${value}>`);
  }
  return tag;
}

function writeHtml(file) {
  let html = fs.readFileSync(file, "utf8");
  html = html.replace(/<[a-z][a-z0-9]*\b[^>]*>/g, startTag);
  html = html.replace(/(<([a-z][a-z0-9]*)\b[^>]*>)[^<]*(<\/\2>)/g, (whole, open, _, close) => {
    const key = attribute(open, "data-word");
    if (key === undefined) return whole;
    return `${open}${escaped(word(WORDS[attribute(open, "lang") ?? "en"], key))}${close}`;
  });
  fs.writeFileSync(file, html);
}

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
writeHtml(path.join(folder, "index.html"));
writeManifests(folder);
console.log(`${folder}: words written in ${Object.keys(WORDS).join(", ")}`);
