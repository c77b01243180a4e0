// SPDX-License-Identifier: BSD-2-Clause
// The page played by ear, by thumb and in the player's language, in a
// browser engine (engines.mjs: Chromium by default): what a screen reader
// says at each step (Guidepup's virtual screen reader,
// web/test/screen_reader.mjs), a phone played by taps, the page's words in
// English and Bulgarian, and axe-core's WCAG 2.2 A and AA rules in every
// state of the page:
//
//   node web/test/access_test.mjs [--engine NAME] [build/web]
//
// What the game shows and speaks is compared with the transcript models
// (tests/support/typed_games.py), never with the page itself.
import path from "node:path";

import { openBrowser, settled } from "./browser.mjs";
import { able, chosenEngine } from "./engines.mjs";
import { answersOf, controlFor, shownBefore, top, typedGame } from "./models.mjs";
import { enterLines, focused, give, needs, pageKit, shownText, textOf } from "./page_kit.mjs";
import { folded, forget, heard, listener, piecesOf, readAlong, said } from "./screen_reader.mjs";
import { RUN_END } from "../page/run.mjs";
import { sumsIn } from "../page/sums.mjs";
import { manifestFile, word, WORDS } from "../page/words.mjs";

/** @typedef {import("./engines.mjs").ContextOptions} ContextOptions */
/** @typedef {import("./engines.mjs").Page} Page */
/** @typedef {import("./models.mjs").Awaited} Awaited */
/** @typedef {import("./models.mjs").TypedGame} TypedGame */
/** @typedef {import("../page/words.mjs").Words} Words */
/** A page's window where the keyboard's openings are counted
    (countKeyboardOpenings).
    @typedef {typeof globalThis & {keyboardOpenings: number, openingsInTaps: number}} Counting */

const { name: engine, rest: args } = chosenEngine();
const folder = path.resolve(args[0] ?? path.join(top, "build/web"));
const { origin, server, browser, close } = await openBrowser(folder, engine);
const { accessible, check, equal, noSidewaysScroll, openPage, play, run } = pageKit(origin, engine, server);

const english = WORDS.en;
const PHONE = { viewport: { width: 390, height: 844 }, touch: true };

/** A new page in a new context, in English, with the virtual screen
    reader listening.
    @param {ContextOptions} [options] */
async function listening(options = {}) {
  const context = await browser.newContext({ language: "en-US", initScripts: [listener()], ...options });
  return openPage(browser, { context });
}

/** What the reader says when the focus comes to the control for `awaited`.
    @param {Awaited} awaited  @param {Words} [words] */
function controlPhrase(awaited, words = english) {
  return awaited === "pause" ? `button, ${words.continue}` : `textbox, ${words.field[awaited]}`;
}

/** The phrases the reader said since it was last emptied, apart: those of
    live regions (what the page announces) and the others (the control
    that got the focus); and empties it.
    @param {Page} page */
async function takeHeard(page) {
  const phrases = (await heard(page)).filter((phrase) => phrase !== "document");  // the reader's start
  await forget(page);
  const live = phrases.filter((phrase) => phrase !== said(phrase));
  return { live: live.map(said), controls: phrases.filter((phrase) => phrase === said(phrase)), phrases };
}

/** Waits until the page has drawn two more frames (a scroll is done in one).
    @param {Page} page */
const nextFrames = (page) => page.evaluate(() =>
  new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

/** Every control in sight is a touch target of at least 44 by 44 CSS
    pixels, within the screen's width.
    @param {Page} page  @param {string} what */
async function touchTargets(page, what) {
  const boxes = await page.evaluate(() => [...document.querySelectorAll("button, input")]
    .filter((node) => node.checkVisibility()).map((node) => {
      const box = node.getBoundingClientRect();
      return { id: node.id, left: box.left, right: box.right, width: box.width, height: box.height };
    }));
  const width = await page.evaluate(() => innerWidth);
  for (const box of boxes) {
    check(box.width >= 44 && box.height >= 44, `${what}: #${box.id} is ${box.width} x ${box.height} px`);
    check(box.left >= 0 && box.right <= width, `${what}: #${box.id} within the screen`);
  }
  check(boxes.length >= 4, `${what}: ${boxes.length} controls in sight`);
}

/** A text as the virtual reader reads it from the page: without its sums,
    for it reads neither a sum as written (hidden from screen readers) nor
    a sum's words (given by the style sheet).  That a real one hears each
    sum whole is orca_test.mjs's to check.
    @param {string} text */
function withoutSums(text) {
  let rest = text;
  for (const [start, end] of sumsIn(text).reverse()) rest = rest.slice(0, start) + rest.slice(end);
  return rest;
}

/** What reading a list of items gives, one after the other (where the
    virtual reader makes two items of a line that a sum splits).
    @param {string[]} items */
const readText = (items) => folded(items.join(" "));

/** axe-core's rules at the name, a pause, a question and the end of a lost
    game, in a context with `options`.
    @param {ContextOptions} options */
async function accessibleThroughGame(options) {
  const game = typedGame("lose-door");
  const { page, context } = await openPage(browser, { options: { language: "en-US", ...options } });
  const what = options.forcedColors ? "forced colours" : "axe-core";
  /** @type {Record<number, string>} */
  const states = { 0: "at the name", 1: "at a pause", [game.awaited.indexOf("number")]: "at a question" };
  for (let i = 0; i < game.lines.length; i++) {
    if (states[i]) await accessible(page, `${what}: ${states[i]}`);
    await give(page, game.lines[i]);
    await settled(page);
  }
  await page.waitFor(() => document.body.dataset.state === "ended");
  await accessible(page, `${what}: after the end`);
  await context.close();
}

/** Counts, in window.keyboardOpenings, the times the line field takes the
    focus: each time, a phone opens its keyboard (Safari on iOS only when
    the focus comes inside a tap: window.openingsInTaps counts those).  An
    init script, or run in a loaded page. */
function countKeyboardOpenings() {
  let inTap = false;
  document.addEventListener("click", () => {
    inTap = true;
    setTimeout(() => { inTap = false; });
  }, { capture: true });
  const count = () => {
    const counting = /** @type {Counting} */ (globalThis);
    const field = /** @type {HTMLInputElement} */ (document.getElementById("line"));
    counting.keyboardOpenings = document.activeElement === field ? 1 : 0;
    counting.openingsInTaps = 0;
    field.addEventListener("focus", () => {
      counting.keyboardOpenings++;
      if (inTap) counting.openingsInTaps++;
    });
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", count);
  else count();
}

/** Checks that two lists are the same.
    @param {string[]} got  @param {string[]} want  @param {string} what */
const sameList = (got, want, what) => equal(JSON.stringify(got, null, 1), JSON.stringify(want, null, 1), what);

/** A line a few lines into level 2 of a game.
    @param {TypedGame} game */
const inLevel2 = (game) => game.levels[1] + 5;

/** What reading the screen line by line gives after line `count`: each run
    of the game's text and each typed line, folded, in order; the sums
    are not read (see withoutSums).
    @param {TypedGame} game  @param {number} count */
function readBefore(game, count) {
  /** @type {string[]} */
  const runs = [];
  for (let i = 0; i <= count; i++) {
    runs.push(...piecesOf(withoutSums(game.chunks[i])));
    if (i < count && folded(game.lines[i]) !== "") runs.push(folded(game.lines[i]));
  }
  return runs;
}

const cases = {
  "by ear: each new piece of a won and two lost games is spoken once, in order, and nothing else": needs(["initScripts"], async () => {
    for (const ending of ["win", "lose-assassin", "lose-warlord"]) {
      const game = typedGame(ending);
      const { page, context } = await listening();
      /** @type {{live: string[], controls: string[]}} */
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
        if (last) await page.waitFor(() => document.body.dataset.state === "ended");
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
  }),

  "by ear: a reload and an opened file speak one short note and the line the game waits at": needs(["initScripts"], async () => {
    const game = typedGame("win");
    // A pause in level 2, and a question (its line still open, no line end).
    /** @type {[string, number][]} */
    const points = [["in level 2", inLevel2(game)], ["at a question", game.questions[1]]];
    for (const [where, at] of points) {
      const { page, context } = await listening();
      await play(page, game, `reload ${where}`, { until: at });
      await page.reload();
      await settled(page);
      const resumed = await takeHeard(page);
      const waitsAt = piecesOf(shownBefore(game, at)).at(-1) ?? "";
      sameList(resumed.live, [english.resumed, waitsAt], `reload ${where}: spoken`);
      // A resumed game gives the field the focus as the page loads, before
      // the virtual reader listens (a real one names it: orca_test.mjs).
      sameList(resumed.controls, [], `reload ${where}: no control named`);
      console.log(`      reload ${where}: ${resumed.phrases.length} phrases, ` +
        `${resumed.phrases.join("").length} characters`);
      equal(readText(await readAlong(page, `region, ${english.screen}`, "form")), readText(readBefore(game, at)),
        `reload ${where}: the screen read line by line`);

      // The file is given to the page's file field as its file dialog
      // would, which leaves the focus on Open answers….
      await page.evaluate(() => document.getElementById("open")?.focus());
      await takeHeard(page);
      const part = Buffer.from(answersOf(game.lines.slice(0, at)));
      await page.openFile("#open-file", "part.txt", part);
      await page.waitFor((note) => document.getElementById("status")?.textContent?.includes(note),
        english.fileRead("part.txt"));
      await settled(page);
      const fed = await takeHeard(page);
      sameList(fed.live, [english.fileRead("part.txt"), waitsAt], `a file fed up to ${where}: spoken`);
      sameList(fed.controls, [controlPhrase(game.awaited[at])], `a file fed up to ${where}: the control named`);
      await context.close();
    }
  }),

  "by ear: a long line cut by the screen is spoken as shown, with its mark": needs(["initScripts"], async () => {
    const hero = "Ђорђе".repeat(RUN_END / 2);  // 5 times RUN_END bytes: more than a run shows
    const game = typedGame("lose-door", { hero });
    const { page, context } = await listening();
    await takeHeard(page);
    await give(page, hero);
    await settled(page);
    const { live } = await takeHeard(page);
    const [line, mark] = await page.evaluate(() => {
      const cut = [...document.querySelectorAll("#output .line")]
        .find((node) => node.textContent?.includes("e mnogo hubavo ime!"));
      return [cut?.textContent ?? "", cut?.querySelector(".cut")?.textContent ?? ""];
    });
    sameList(live, [folded(line)], "the cut line: spoken as shown");
    check(mark === english.bytesNotShown(Number(mark.replace(/\D/g, ""))) && live[0]?.includes(mark) &&
      !live[0].includes("\ufffd"),
      `the cut line: with its mark and whole characters (${live[0]?.slice(0, 40)}…)`);
    equal(game.lines[0], hero, "the model's name");
    await context.close();
  }),

  "by thumb: a phone plays by taps on Continue and typed numbers, the control in use in sight": needs(["touch", "initScripts"], async () => {
    const game = typedGame("win");
    // Each time the field takes the focus, a phone opens its keyboard.
    const context = await browser.newContext({ ...PHONE, language: "en-US", initScripts: [countKeyboardOpenings] });
    const { page } = await openPage(browser, { context });
    const tap = able(page.tap, "touch");
    const inSight = (/** @type {string} */ selector) => page.evaluate((chosen) => {
      const box = document.querySelector(chosen)?.getBoundingClientRect();
      return box !== undefined && box.top >= 0 && box.bottom <= (window.visualViewport?.height ?? innerHeight) + 0.5;
    }, selector);
    let taps = 0;
    let typed = 0;
    for (let i = 0; i < game.lines.length; i++) {
      if (!equal(await focused(page), controlFor(game, i), `phone: the focus before line ${i + 1}`)) break;
      const control = game.awaited[i] === "pause" ? "continue" : "line";
      await nextFrames(page);
      check(await inSight(`#${control}`), `phone: the control in sight before line ${i + 1}`);
      if (control === "continue") {
        await tap("#continue");
        taps++;
      } else {
        const mode = await page.evaluate(() => document.getElementById("line")?.getAttribute("inputmode") ?? "");
        equal(mode, game.awaited[i] === "number" ? "numeric" : "text", `phone: the keyboard before line ${i + 1}`);
        await page.type(game.lines[i]);
        await page.press("Enter");
        typed++;
      }
      await settled(page);
    }
    await page.waitFor(() => document.body.dataset.state === "ended");
    equal(await shownText(page), shownBefore(game, game.lines.length), "phone: the whole game");
    await nextFrames(page);
    check(await inSight("#ending"), "phone: how the game ended in sight");
    const openings = await page.evaluate(() => /** @type {Counting} */ (globalThis).keyboardOpenings);
    console.log(`      a won game on a phone: ${taps} taps on Continue, ${typed} lines typed, ` +
      `the keyboard opened ${openings} times`);
    equal(String(openings), String(typed), "phone: the keyboard opens once for each typed line");
    await touchTargets(page, "phone at the end");
    await tap("#new-game");
    await settled(page);
    equal(await shownText(page), game.chunks[0], "phone: New game by touch");
    await noSidewaysScroll(page, "phone after a game");
    await accessible(page, "phone at the name");

    // The keyboard up: the page is shorter (interactive-widget=resizes-content).
    await page.type(game.lines[0]);
    await page.press("Enter");
    await settled(page);
    await touchTargets(page, "phone at a pause");
    for (let i = 1; game.awaited[i] === "pause"; i++) {
      await tap("#continue");
      await settled(page);
    }
    await page.setViewport({ width: 390, height: 844 - 336 });
    await nextFrames(page);
    check(await inSight("#line"), "phone with its keyboard up: the field in sight");
    check(await page.evaluate(() => ([...document.querySelectorAll("#output .line")].at(-1)?.getBoundingClientRect().top ?? -1) >= 0),
      "phone with its keyboard up: the question in sight");
    await context.close();
  }),

  // A tap on a phone is a click to the page: this runs in every engine.
  async "by thumb: at a question, one tap on the game's text brings up the keyboard the page could not open"() {
    const game = typedGame("lose-door");
    const { page, context } = await openPage(browser, { options: { viewport: PHONE.viewport, language: "en-US" } });
    await page.evaluate(countKeyboardOpenings);
    const question = game.questions[0];
    await enterLines(page, game.lines.slice(0, question));
    equal(await focused(page), "line", "at the question: the field has the focus, given by the page");
    const openings = () => page.evaluate(() => /** @type {Counting} */ (globalThis).openingsInTaps);
    // As Safari on iOS: the focus is the field's, but no keyboard came up.
    const before = await openings();
    await page.click("#output .line:last-child");
    equal(await focused(page), "line", "a tap on the question: the field has the focus");
    check(await openings() === before + 1, "a tap on the question: the field takes the focus inside the tap");
    // The keyboard put away, and the focus elsewhere; a tap on another line
    // (a second tap on the same place would be a double tap, which selects).
    await page.evaluate(() => /** @type {HTMLElement} */ (document.activeElement).blur());
    await page.click("#output .line:first-child");
    equal(await focused(page), "line", "after a blur, a tap on the story: the field has the focus");
    check(await openings() === before + 2, "after a blur: the field takes the focus inside the tap");
    await give(page, game.lines[question]);
    await settled(page);
    equal(await shownText(page), shownBefore(game, question + 1), "the answer typed after the tap reached the game");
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

  async "every sum whole on one line on a phone, in Bulgarian, its words the page's; nothing sideways at 320 px"() {
    const game = typedGame("win");
    const sums = game.chunks.flatMap((chunk) => sumsIn(chunk).map(([start, end]) => chunk.slice(start, end)));
    for (const width of [390, 320]) {
      const { page, context } = await openPage(browser,
        { options: { viewport: { width, height: 800 }, language: "bg-BG" } });
      await page.openFile("#open-file", "win.txt", Buffer.from(answersOf(game.lines)));
      await page.waitFor(() => document.body.dataset.state === "ended");
      /** @type {{text: string, lines: number, said: string, lang: string}[]} */
      const shown = await page.evaluate(() => [...document.querySelectorAll("#output .sum")].map((node) => {
        const said = /** @type {HTMLElement} */ (node.previousElementSibling);
        const lineHeight = parseFloat(getComputedStyle(node).lineHeight);
        return { text: node.textContent ?? "", lines: Math.round(node.getBoundingClientRect().height / lineHeight),
          said: said.dataset.said ?? "", lang: said.lang };
      }));
      equal(shown.map(({ text }) => text).join(" "), sums.join(" "), `${width} px: the sums shown`);
      for (const { text, lines, said, lang } of shown) {
        // The longest sum is wider than a line at 320 px: it may break there, and only there.
        if (width === 390 || text.length < 30) check(lines === 1, `${width} px: "${text}" takes ${lines} lines`);
        const signs = Object.entries(WORDS.bg.signs).sort(([, a], [, b]) => b.length - a.length);
        const back = signs.reduce((words, [sign, name]) => words.replaceAll(name, sign), said).replaceAll(" ", "");
        equal(`${lang} ${back}`, `bg ${text}`, `${width} px: the words of "${text}"`);
      }
      await noSidewaysScroll(page, `${width} px: a won game`);
      await context.close();
    }
  },

  async "axe-core finds nothing against WCAG 2.2 AA at any point of a game"() {
    await accessibleThroughGame({});
  },

  "axe-core finds nothing against WCAG 2.2 AA at any point of a game, in forced colours": needs(["forcedColors"],
    () => accessibleThroughGame({ forcedColors: "active" })),

  async "the page's words in the player's language: Bulgarian where the browser prefers it, else English"() {
    /** @type {[string, Words][]} */
    const languages = [["bg-BG", WORDS.bg], ["en-US", WORDS.en], ["de-DE", WORDS.en]];
    for (const [language, words] of languages) {
      const game = typedGame("lose-door", { hero: "Ђорђе".repeat(RUN_END / 2) });
      const { page, context } = await openPage(browser, { options: { language } });
      const attribute = (/** @type {string} */ selector, /** @type {string} */ name) => page.evaluate(([chosen, which]) =>
        document.querySelector(chosen)?.getAttribute(which) ?? "", [selector, name]);
      equal(await page.evaluate(() => document.documentElement.lang), words.lang, `${language}: the page's lang`);
      const named = await page.evaluate(() => [...document.querySelectorAll("[data-word]")]
        .map((node) => [node.getAttribute("data-word") ?? "", node.textContent ?? "",
          node.closest("[lang]")?.getAttribute("lang") ?? ""]));
      for (const [key, text, lang] of named) {
        equal(text, word(words, key), `${language}: the word ${key}`);
        equal(lang, words.lang, `${language}: the language of the word ${key}`);
      }
      equal(await attribute("#screen", "aria-label"), words.screen, `${language}: the screen's name`);
      equal(await attribute('meta[name="description"]', "content"), words.description, `${language}: the description`);
      equal(await attribute('link[rel="manifest"]', "href"), manifestFile(words.lang), `${language}: the manifest`);
      const manifest = await (await fetch(`${origin}/${manifestFile(words.lang)}`)).json();
      equal(`${manifest.lang}: ${manifest.description}`, `${words.lang}: ${words.appDescription}`,
        `${language}: the manifest's language and description`);
      equal(await attribute("#output", "lang"), "bg-Latn", `${language}: the game's text`);
      equal(await textOf(page, 'label[for="line"]'), words.field.name, `${language}: the field`);
      await enterLines(page, game.lines.slice(0, 1));
      equal(await textOf(page, "#continue"), words.continue, `${language}: Continue`);
      equal(await attribute("#output .cut", "lang"), words.lang, `${language}: the cut mark's language`);
      const mark = await textOf(page, "#output .cut");
      equal(mark, words.bytesNotShown(Number(mark.replace(/\D/g, ""))), `${language}: the cut mark`);
      await page.reload();
      await settled(page);
      equal((await textOf(page, "#status")).trim(), words.resumed, `${language}: the note of a resumed game`);
      for (const line of game.lines.slice(1)) {
        await give(page, line);
        await settled(page);
      }
      await page.waitFor(() => document.body.dataset.state === "ended");
      equal(await textOf(page, "#ending"), words.lost, `${language}: the ending`);
      await context.close();
    }
  },
};

await run(cases, close);
