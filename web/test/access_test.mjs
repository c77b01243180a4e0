// SPDX-License-Identifier: BSD-2-Clause
// The page played by ear, by thumb and in the player's language, in
// headless Chromium: what a screen reader says at each step (Guidepup's
// virtual screen reader, web/test/screen_reader.mjs), a phone played by
// taps, the page's words in English and Bulgarian, and axe-core's WCAG 2.2
// A and AA rules in every state of the page:
//
//   node web/test/access_test.mjs [build/web]
//
// What the game shows and speaks is compared with the transcript models
// (tests/support/typed_games.py), never with the page itself.
import path from "node:path";

import { openBrowser, settled, top } from "./browser.mjs";
import { controlFor, focused, give, pageKit, shownBefore, shownText, typedGame } from "./page_kit.mjs";
import { folded, forget, heard, listen, piecesOf, readAlong, said } from "./screen_reader.mjs";
import { sumsIn } from "../page/sums.mjs";
import { manifestFile, word, WORDS } from "../page/words.mjs";

const folder = path.resolve(process.argv[2] ?? path.join(top, "build/web"));
const { origin, browser, close } = await openBrowser(folder);
const { accessible, check, equal, noSidewaysScroll, openPage, play, run } = pageKit(origin);

const english = WORDS.en;
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

/** A new page in a new context, in `locale`, with the virtual screen
    reader listening. */
async function listening(options = {}) {
  const context = await browser.newContext({ locale: "en-US", ...options });
  await listen(context);
  return openPage(browser, { context });
}

/** What the reader says when the focus comes to the control for `awaited`. */
function controlPhrase(awaited, words = english) {
  return awaited === "pause" ? `button, ${words.continue}` : `textbox, ${words.field[awaited]}`;
}

/** The phrases the reader said since it was last emptied, apart: those of
    live regions (what the page announces) and the others (the control
    that got the focus); and empties it. */
async function takeHeard(page) {
  const phrases = (await heard(page)).filter((phrase) => phrase !== "document");  // the reader's start
  await forget(page);
  const live = phrases.filter((phrase) => phrase !== said(phrase));
  return { live: live.map(said), controls: phrases.filter((phrase) => phrase === said(phrase)), phrases };
}

/** Waits until the page has drawn two more frames (a scroll is done in one). */
const nextFrames = (page) => page.evaluate(() =>
  new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

/** Every control in sight is a touch target of at least 44 by 44 CSS
    pixels, within the screen's width. */
async function touchTargets(page, what) {
  const boxes = await page.locator("button:visible, input:visible").evaluateAll((nodes) => nodes.map((node) => {
    const box = node.getBoundingClientRect();
    return { id: node.id, left: box.left, right: box.right, width: box.width, height: box.height };
  }));
  const width = page.viewportSize().width;
  for (const box of boxes) {
    check(box.width >= 44 && box.height >= 44, `${what}: #${box.id} is ${box.width} x ${box.height} px`);
    check(box.left >= 0 && box.right <= width, `${what}: #${box.id} within the screen`);
  }
  check(boxes.length >= 4, `${what}: ${boxes.length} controls in sight`);
}

/** A text as the virtual reader reads it from the page: without its sums,
    for it reads neither a sum as written (hidden from screen readers) nor
    a sum's words (given by the style sheet).  That a real one hears each
    sum whole is orca_test.mjs's to check. */
function withoutSums(text) {
  let rest = text;
  for (const [start, end] of sumsIn(text).reverse()) rest = rest.slice(0, start) + rest.slice(end);
  return rest;
}

/** What reading a list of items gives, one after the other (where the
    virtual reader makes two items of a line that a sum splits). */
const readText = (items) => folded(items.join(" "));

const sameList = (got, want, what) => equal(JSON.stringify(got, null, 1), JSON.stringify(want, null, 1), what);

/** A line a few lines into level 2 of a game. */
const inLevel2 = (game) => game.levels[1] + 5;

/** What reading the screen line by line gives after line `count`: each run
    of the game's text and each typed line, folded, in order; the sums
    are not read (see withoutSums). */
function readBefore(game, count) {
  const runs = [];
  for (let i = 0; i <= count; i++) {
    runs.push(...piecesOf(withoutSums(game.chunks[i])));
    if (i < count && folded(game.lines[i]) !== "") runs.push(folded(game.lines[i]));
  }
  return runs;
}

const cases = {
  async "by ear: each new piece of a won and two lost games is spoken once, in order, and nothing else"() {
    for (const ending of ["win", "lose-assassin", "lose-warlord"]) {
      const game = typedGame(ending);
      const { page, context } = await listening();
      let spoken = { live: [], controls: [] };
      const take = async () => {
        const { live, controls } = await takeHeard(page);
        spoken = { live: [...spoken.live, ...live], controls: [...spoken.controls, ...controls] };
        return { live, controls };
      };
      // The first prompt comes with the page: what it holds is no news.
      sameList((await take()).live, [], `${ending}: the first prompt, in the page as it came`);
      for (let i = 0; i < game.lines.length; i++) {
        const last = i === game.lines.length - 1;
        equal(await focused(page), controlFor(game, i), `${ending}: the focus before line ${i + 1}`);
        await give(page, game.lines[i]);
        await settled(page);
        if (last) await page.waitForFunction(() => document.body.dataset.state === "ended");
        const { live, controls } = await take();
        const outcome = ending === "win" ? english.won : english.lost;
        sameList(live, [...piecesOf(game.chunks[i + 1]), ...(last ? [outcome] : [])],
          `${ending}: spoken after line ${i + 1}`);
        const moved = !last && controlFor(game, i + 1) !== controlFor(game, i);
        sameList(controls, last ? [`button, ${english.newGame}`] : moved ? [controlPhrase(game.awaited[i + 1])] : [],
          `${ending}: controls named after line ${i + 1}`);
      }
      const text = spoken.live.join("").length;
      const all = [...spoken.live, ...spoken.controls];
      console.log(`      ${ending}: ${all.length} phrases (${spoken.live.length} announced, ` +
        `${spoken.controls.length} controls named), ${all.join("").length} characters for ` +
        `${game.chunks.flatMap(piecesOf).join("").length} characters of game text (${text} announced)`);
      equal(readText(await readAlong(page, `region, ${english.screen}`, "form")), readText(readBefore(game, game.lines.length)),
        `${ending}: the screen read line by line`);
      await context.close();
    }
  },

  async "by ear: a reload and an opened file speak one short note and the line the game waits at"() {
    const game = typedGame("win");
    // A pause in level 2, and a question (its line still open, no line end).
    for (const [where, at] of [["in level 2", inLevel2(game)], ["at a question", game.questions[1]]]) {
      const { page, context } = await listening();
      await play(page, game, `reload ${where}`, { until: at });
      await page.reload();
      await settled(page);
      const resumed = await takeHeard(page);
      const waitsAt = piecesOf(shownBefore(game, at)).at(-1);
      sameList(resumed.live, [english.resumed, waitsAt], `reload ${where}: spoken`);
      // A resumed game gives the field the focus as the page loads, before
      // the virtual reader listens (a real one names it: orca_test.mjs).
      sameList(resumed.controls, [], `reload ${where}: no control named`);
      console.log(`      reload ${where}: ${resumed.phrases.length} phrases, ` +
        `${resumed.phrases.join("").length} characters`);
      equal(readText(await readAlong(page, `region, ${english.screen}`, "form")), readText(readBefore(game, at)),
        `reload ${where}: the screen read line by line`);

      const part = Buffer.from(game.lines.slice(0, at).map((line) => `${line}\n`).join(""));
      await page.setInputFiles("#open-file", { name: "part.txt", mimeType: "text/plain", buffer: part });
      await page.waitForFunction(() => document.getElementById("status").textContent.includes("part.txt is read"));
      await settled(page);
      const fed = await takeHeard(page);
      sameList(fed.live, [english.fileRead("part.txt"), waitsAt], `a file fed up to ${where}: spoken`);
      sameList(fed.controls, [controlPhrase(game.awaited[at])], `a file fed up to ${where}: the control named`);
      await context.close();
    }
  },

  async "by ear: a long line cut by the screen is spoken as shown, with its mark"() {
    const hero = "Ђорђе".repeat(400);  // 4,000 bytes: more than the screen shows of a run
    const game = typedGame("lose-door", { hero });
    const { page, context } = await listening();
    await takeHeard(page);
    await give(page, hero);
    await settled(page);
    const { live } = await takeHeard(page);
    const line = await page.locator("#output .line").filter({ hasText: "e mnogo hubavo ime!" }).textContent();
    sameList(live, [folded(line)], "the cut line: spoken as shown");
    check(live[0]?.includes("bytes not shown …]") && !live[0].includes("\ufffd"),
      `the cut line: with its mark and whole characters (${live[0]?.slice(0, 40)}…)`);
    equal(game.lines[0], hero, "the model's name");
    await context.close();
  },

  async "by thumb: a phone plays by taps on Continue and typed numbers, the control in use in sight"() {
    const game = typedGame("win");
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    // Each time the field takes the focus, a phone opens its keyboard.
    await context.addInitScript(() => document.addEventListener("DOMContentLoaded", () => {
      const field = document.getElementById("line");
      window.keyboardOpenings = document.activeElement === field ? 1 : 0;
      field.addEventListener("focus", () => window.keyboardOpenings++);
    }));
    const { page } = await openPage(browser, { context });
    const inSight = (selector) => page.locator(selector).evaluate((node) => {
      const box = node.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.visualViewport.height + 0.5;
    });
    let taps = 0;
    let typed = 0;
    for (let i = 0; i < game.lines.length; i++) {
      if (!equal(await focused(page), controlFor(game, i), `phone: the focus before line ${i + 1}`)) break;
      const control = game.awaited[i] === "pause" ? "continue" : "line";
      await nextFrames(page);
      check(await inSight(`#${control}`), `phone: the control in sight before line ${i + 1}`);
      if (control === "continue") {
        await page.tap("#continue");
        taps++;
      } else {
        const mode = await page.locator("#line").getAttribute("inputmode");
        equal(mode, game.awaited[i] === "number" ? "numeric" : "text", `phone: the keyboard before line ${i + 1}`);
        await page.keyboard.type(game.lines[i]);
        await page.keyboard.press("Enter");
        typed++;
      }
      await settled(page);
    }
    await page.waitForFunction(() => document.body.dataset.state === "ended");
    equal(await shownText(page), shownBefore(game, game.lines.length), "phone: the whole game");
    const openings = await page.evaluate(() => window.keyboardOpenings);
    console.log(`      a won game on a phone: ${taps} taps on Continue, ${typed} lines typed, ` +
      `the keyboard opened ${openings} times`);
    equal(openings, typed, "phone: the keyboard opens once for each typed line");
    await touchTargets(page, "phone at the end");
    await page.tap("#new-game");
    await settled(page);
    equal(await shownText(page), game.chunks[0], "phone: New game by touch");
    await noSidewaysScroll(page, "phone after a game");
    await accessible(page, "phone at the name");

    // The keyboard up: the page is shorter (interactive-widget=resizes-content).
    await page.keyboard.type(game.lines[0]);
    await page.keyboard.press("Enter");
    await settled(page);
    await touchTargets(page, "phone at a pause");
    for (let i = 1; game.awaited[i] === "pause"; i++) {
      await page.tap("#continue");
      await settled(page);
    }
    await page.setViewportSize({ width: 390, height: 844 - 336 });
    await nextFrames(page);
    check(await inSight("#line"), "phone with its keyboard up: the field in sight");
    check(await page.locator("#output .line").last().evaluate((node) => node.getBoundingClientRect().top >= 0),
      "phone with its keyboard up: the question in sight");
    await context.close();
  },

  async "no sideways scrolling at 320 px, with text at 200 %, and accessible there"() {
    for (const zoomed of [false, true]) {
      const what = zoomed ? "320 px with text at 200 %" : "320 px";
      const game = typedGame("letters");
      const { page, context } = await openPage(browser, { options: { viewport: { width: 320, height: 640 } } });
      // As a browser's text size setting does: every size given in rem or em doubles.
      if (zoomed) await page.evaluate(() => { document.documentElement.style.fontSize = "200%"; });
      await noSidewaysScroll(page, `${what}: at the name`);
      await accessible(page, `${what}: at the name`);
      const shown = await play(page, game, what);
      if (shown !== null) await noSidewaysScroll(page, `${what}: after the report`);
      await accessible(page, `${what}: after the report`);
      await context.close();
    }
  },

  async "axe-core finds nothing against WCAG 2.2 AA at any point of a game, in forced colours too"() {
    for (const forcedColors of ["none", "active"]) {
      const game = typedGame("lose-door");
      const { page, context } = await openPage(browser, { options: { forcedColors, locale: "en-US" } });
      const states = { 0: "at the name", 1: "at a pause", [game.awaited.indexOf("number")]: "at a question" };
      for (let i = 0; i < game.lines.length; i++) {
        if (states[i]) await accessible(page, `forced colours ${forcedColors}: ${states[i]}`);
        await give(page, game.lines[i]);
        await settled(page);
      }
      await page.waitForFunction(() => document.body.dataset.state === "ended");
      await accessible(page, `forced colours ${forcedColors}: after the end`);
      await context.close();
    }
  },

  async "the page's words in the player's language: Bulgarian where the browser prefers it, else English"() {
    for (const [locale, words] of [["bg-BG", WORDS.bg], ["en-US", WORDS.en], ["de-DE", WORDS.en]]) {
      const game = typedGame("lose-door", { hero: "Ђорђе".repeat(400) });
      const { page, context } = await openPage(browser, { options: { locale } });
      equal(await page.evaluate(() => document.documentElement.lang), words.lang, `${locale}: the page's lang`);
      const named = await page.evaluate(() => [...document.querySelectorAll("[data-word]")]
        .map((node) => [node.dataset.word, node.textContent, node.closest("[lang]").lang]));
      for (const [key, text, lang] of named) {
        equal(text, word(words, key), `${locale}: the word ${key}`);
        equal(lang, words.lang, `${locale}: the language of the word ${key}`);
      }
      equal(await page.locator("#screen").getAttribute("aria-label"), words.screen, `${locale}: the screen's name`);
      equal(await page.locator('meta[name="description"]').getAttribute("content"), words.description,
        `${locale}: the description`);
      equal(await page.locator('link[rel="manifest"]').getAttribute("href"), manifestFile(words.lang),
        `${locale}: the manifest`);
      const manifest = await (await page.request.get(`${origin}/${manifestFile(words.lang)}`)).json();
      equal(`${manifest.lang}: ${manifest.description}`, `${words.lang}: ${words.appDescription}`,
        `${locale}: the manifest's language and description`);
      equal(await page.locator("#output").getAttribute("lang"), "bg-Latn", `${locale}: the game's text`);
      equal(await page.locator('label[for="line"]').textContent(), words.field.name, `${locale}: the field`);
      await page.locator("#line").fill(game.lines[0]);
      await page.keyboard.press("Enter");
      await settled(page);
      equal(await page.locator("#continue").textContent(), words.continue, `${locale}: Continue`);
      const mark = page.locator("#output .cut").first();
      equal(await mark.getAttribute("lang"), words.lang, `${locale}: the cut mark's language`);
      const count = Number((await mark.textContent()).replace(/\D/g, ""));
      equal(await mark.textContent(), words.bytesNotShown(count), `${locale}: the cut mark`);
      await page.reload();
      await settled(page);
      equal((await page.locator("#status").textContent()).trim(), words.resumed, `${locale}: the note of a resumed game`);
      for (const line of game.lines.slice(1)) {
        await give(page, line);
        await settled(page);
      }
      await page.waitForFunction(() => document.body.dataset.state === "ended");
      equal(await page.locator("#ending").textContent(), words.lost, `${locale}: the ending`);
      await context.close();
    }
  },
};

await run(cases, close);
