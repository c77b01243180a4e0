// SPDX-License-Identifier: BSD-2-Clause
// The page heard through a real screen reader: GNOME's Orca, with a new
// user's settings, on a desktop of its own (orca/desktop.mjs), in Chromium
// and in Firefox, played by a player who never switches Orca's mode and
// presses keys as a person does (X key events, which Orca hears first):
//
//   node web/test/orca_test.mjs [--engine chromium|firefox] [build/web]
//
// Each step types a line and presses Enter, waits until the game has read
// it (the screen shows what the transcript models say it shows then) and
// until the voice has been quiet for a while, and then checks what was
// said: every new line of the game's text once, whole, in order; every sum
// with each of its numbers, signs, brackets and its equals sign; the
// typed line never spoken back (Orca's own echo of the keys aside); the
// control named when what the game waits for changes, and not otherwise.
// A reload, at a pause and at a question, and an opened file say a few
// short things: the note, the line the game waits at, the control.
//
// IGRA_KEEP_DESKTOP=1 keeps the desktop's folder (Orca's debug log, the
// voice's log, each program's output) and prints where it is.
import path from "node:path";

import { openBrowser } from "./browser.mjs";
import { chosenEngine } from "./engines.mjs";
import { answersOf, controlFor, shownBefore, top, typedGame, writtenBefore } from "./models.mjs";
import { startDesktop } from "./orca/desktop.mjs";
import { pageKit, shownText } from "./page_kit.mjs";
import { piecesOf } from "./screen_reader.mjs";
import { sumsIn } from "../page/sums.mjs";
import { WORDS } from "../page/words.mjs";

/** @typedef {import("./engines.mjs").LaunchOptions} LaunchOptions */
/** @typedef {import("./engines.mjs").Page} Page */
/** @typedef {import("./models.mjs").TypedGame} TypedGame */
/** What was heard: what the page said (and whether it was cut off),
    Orca's own words, and all.
    @typedef {{page: {said: string, cut: boolean}[], own: string[], all: string[]}} Heard */

const english = WORDS.en;

/** What each browser needs to speak to a screen reader: Chromium builds
    its accessibility tree only when asked to or when it sees one.
    @type {Record<string, LaunchOptions>} */
const HEARD_IN = {
  chromium: { args: ["--force-renderer-accessibility", "--window-position=0,0", "--window-size=1200,900"] },
  firefox: { env: { GNOME_ACCESSIBILITY: "1" } },
};

const { name: engine, rest } = chosenEngine();
const folder = path.resolve(rest[0] ?? path.join(top, "build/web"));
const desktop = await startDesktop();
const { args = [], env = {} } = HEARD_IN[engine];
const { server, browser, close: closeBrowser } = await openBrowser(folder, engine,
  { headless: false, display: desktop.env.DISPLAY, env: { ...desktop.env, ...env }, args, language: "en-US" });
const close = async () => {
  await closeBrowser();
  await desktop.stop();
};
const { check, equal, run } = pageKit(server.origin, engine, server);
const { keys, speech } = desktop;

// ---- What was heard ------------------------------------------------------

/** Orca's own words: a control that gets the focus, the mode it switches
    to, the part of the page the focus enters or leaves, a page loading,
    and its echo of the keys pressed.  What is left is what the page said. */
const ORCAS_OWN = [
  / (push button|entry|frame)\.?$/,
  /^(Focus|Browse) mode$/,
  /^(leaving )?(form|region|main content)\b.*$/,
  /^(Loading\. +Please wait\.|Finished loading .*|Page has .*)$/,
  /^(return|left shift|space|F5)$/,
];
const isOrcasOwn = (/** @type {string} */ said) => ORCAS_OWN.some((pattern) => pattern.test(said));

/** A text as a voice says it, for comparing: letters and digits only, the
    symbols a voice leaves unsaid dropped, the signs that it says in words
    given back as signs.
    @param {string} text */
function asHeard(text, words = english) {
  let said = text.replace(/[^\p{L}\p{N}\s]/gu, " ");
  const named = Object.entries(words.signs).sort(([, a], [, b]) => b.length - a.length);
  for (const [sign, name] of named) said = said.replace(new RegExp(`(?<!\\p{L})${name}(?!\\p{L})`, "gu"), sign);
  return said.replace(/\s+/g, "");
}

/** A piece of the game's text as a voice must say it: its letters and
    digits, and the signs and brackets of its sums.
    @param {string} text */
function asWritten(text) {
  let kept = "";
  let at = 0;
  for (const [start, end] of sumsIn(text)) {
    kept += text.slice(at, start).replace(/[^\p{L}\p{N}]/gu, "") + text.slice(start, end).replace(/[^\p{L}\p{N}+\-*=()]/gu, "");
    at = end;
  }
  return kept + text.slice(at).replace(/[^\p{L}\p{N}]/gu, "");
}

/** The utterances heard since `mark`, once the voice is quiet and has
    said each of the texts `expected` (or has not, for long), in lists: the
    page's (what was announced, and whether it was cut off), Orca's own,
    and all.  `typed` is the line typed meanwhile, which Orca echoes.
    @param {number} mark  @param {{typed?: string, expected?: string[]}} [what]
    @returns {Promise<Heard>} */
async function hear(mark, { typed = "", expected = [] } = {}) {
  const awaited = expected.map((text) => asWritten(text));
  const utterances = await speech.after(mark, (texts) => {
    const said = asHeard(texts.join(" "));
    return awaited.every((text) => said.includes(text));
  });
  // Orca echoes the keys typed, and the words they make.
  const echoed = (/** @type {string} */ said) => said !== "" && typed.toLowerCase().includes(said.toLowerCase());
  /** @type {string[]} */
  const own = [];
  /** @type {Heard["page"]} */
  const page = [];
  for (const { text, stopped } of utterances) {
    const said = text.trim();
    if (isOrcasOwn(said) || echoed(said)) own.push(said);
    else page.push({ said, cut: stopped !== undefined });
  }
  return { page, own, all: utterances.map(({ text }) => text.trim()) };
}

/** Checks that the page said exactly the `pieces` of the game's text,
    each once, whole, in order (pieces that came at once may be said as
    one), and each of its own `notes` once, whole, wherever among them (a
    screen reader takes two live regions in either order).
    @param {Heard["page"]} page  @param {string[]} pieces  @param {string[]} notes  @param {string} what */
function heardExactly(page, pieces, notes, what) {
  const heard = page.map(({ said, cut }) => `${asHeard(said)}${cut ? " [cut off]" : ""}`);
  const noted = notes.map((note) => asHeard(note));
  const got = [heard.filter((said) => !noted.includes(said)).join(""),
    ...heard.filter((said) => noted.includes(said)).sort()];
  const want = [pieces.map((piece) => asWritten(piece)).join(""), ...noted.sort()];
  return equal(JSON.stringify(got, null, 1), JSON.stringify(want, null, 1),
    `${what}: heard ${JSON.stringify(page.map(({ said }) => said))}`);
}

// ---- Playing by keyboard -------------------------------------------------

/** Waits until the page shows `text` and the game waits (or has ended);
    false, with the difference reported, when it does not within 15 s.
    @param {Page} page  @param {string} text  @param {string} what */
async function reaches(page, text, what) {
  try {
    await page.waitFor((want) => document.getElementById("output")?.textContent === want &&
      ["waiting", "ended"].includes(document.body.dataset.state ?? ""), text);
    return true;
  } catch {
    return equal(await shownText(page), text, `${what}: the screen (did the line reach the game?)`);
  }
}

/** Loads the page in a new profile, gives its window the keyboard, and
    waits until Orca has said what it says of a new page. */
async function openPage() {
  const context = await browser.newContext({ viewport: null });
  const page = await context.newPage();
  // The window has the keyboard before the page loads, as a player's has.
  await keys.focus("Firefox|Chromium");
  await page.waitFor(() => document.hasFocus());
  await hear(speech.mark());
  const mark = speech.mark();
  await page.goto(server.url);
  await page.waitFor(() => document.body.dataset.state === "waiting");
  const heard = await hear(mark);
  return { page, context, heard };
}

/** Types line `i` of `game` and Enter, as keys, and checks what the game
    shows and what was said then: null when the line did not reach the
    game, else whether all was heard as it should be.
    @param {Page} page  @param {TypedGame} game  @param {number} i  @param {string} name  @param {string} outcome
    @param {{resumed?: number}} [how]  `resumed`: the line at which the page was reloaded, if it was
    @returns {Promise<boolean | null>} */
async function step(page, game, i, name, outcome, { resumed = -1 } = {}) {
  const mark = speech.mark();
  if (game.lines[i] !== "") await keys.type(game.lines[i]);
  await keys.press("Return");
  if (!(await reaches(page, shownBefore(game, i + 1), `${name}: line ${i + 1} (${JSON.stringify(game.lines[i])})`))) {
    return null;
  }
  const last = i === game.lines.length - 1;
  const pieces = piecesOf(game.chunks[i + 1]);
  const notes = last ? [outcome] : [];
  const heard = await hear(mark, { typed: game.lines[i], expected: [...pieces, ...notes] });
  const ok = heardExactly(heard.page, pieces, notes, `${name}: after line ${i + 1}`);
  // A control is named when the focus comes to it.
  const next = last ? "new-game" : controlFor(game, i + 1);
  const control = { "new-game": english.newGame, continue: english.continue, line: english.field[game.awaited[i + 1] ?? "pause"] };
  const named = heard.own.filter((said) => / push button\.?$| entry\.?$/.test(said));
  const moved = next !== controlFor(game, i, { resumed });
  check(moved ? named.length === 1 && named[0].startsWith(control[next]) : named.length === 0,
    `${name}: after line ${i + 1}, controls named ${JSON.stringify(named)}, ` +
    `expected ${moved ? JSON.stringify(control[next]) : "none"} (all said: ${JSON.stringify(heard.all)})`);
  return ok;
}

// ---- The cases -----------------------------------------------------------

/** Plays `game` from its first line by keys, each step checked, up to the
    first line that does not reach the game; says how far it got and what
    was heard as it should be.
    @param {Page} page  @param {TypedGame} game  @param {string} name  @param {string} outcome
    @param {{reloads?: Record<number, string>}} [how] */
async function playAll(page, game, name, outcome, { reloads = {} } = {}) {
  const tally = { reached: 0, pieces: 0, piecesHeard: 0, sums: 0, sumsHeard: 0 };
  for (let i = 0; i < game.lines.length; i++) {
    if (reloads[i]) await reload(page, game, i, reloads[i]);
    const heard = await step(page, game, i, name, outcome, { resumed: reloads[i] ? i : -1 });
    if (heard === null) break;
    const pieces = piecesOf(game.chunks[i + 1]).length;
    const sums = sumsIn(game.chunks[i + 1]).length;
    tally.reached++;
    tally.pieces += pieces;
    tally.sums += sums;
    if (heard) {
      tally.piecesHeard += pieces;
      tally.sumsHeard += sums;
    }
  }
  console.log(`      ${name}: ${tally.reached} of ${game.lines.length} lines typed reached the game; ` +
    `${tally.piecesHeard} of ${tally.pieces} new lines heard once, whole, in order; ` +
    `${tally.sumsHeard} of ${tally.sums} sums heard whole`);
}

/** Reloads the page by its key before line `at`: only a few short things
    are said, the note and the line the game waits at among them, never
    the kept game again.
    @param {Page} page  @param {TypedGame} game  @param {number} at  @param {string} where */
async function reload(page, game, at, where) {
  const mark = speech.mark();
  await keys.press("F5");
  await page.waitFor(() => document.getElementById("status")?.textContent?.trim() !== "" &&
    document.body.dataset.state === "waiting");
  await reaches(page, shownBefore(game, at), `reload ${where}`);
  const waitsAt = piecesOf(shownBefore(game, at)).at(-1) ?? "";
  const heard = await hear(mark, { expected: [waitsAt, english.resumed] });
  console.log(`      reload ${where}: ${JSON.stringify(heard.all)}`);
  heardExactly(heard.page, [waitsAt], [english.resumed], `reload ${where}`);
  fewOfOrcasOwn(heard, `reload ${where}`);
}

/** Orca's own words (the page loading, the control with the focus) are a
    few short things.
    @param {Heard} heard  @param {string} what */
function fewOfOrcasOwn(heard, what) {
  check(heard.own.length <= 8 && heard.own.join(" ").length <= 160,
    `${what}: Orca said ${heard.own.length} things of its own: ${JSON.stringify(heard.own)}`);
}

/** Puts the focus where a file dialog leaves it, on Open answers…, and
    waits while Orca names it.
    @param {Page} page */
async function openButtonFocused(page) {
  const mark = speech.mark();
  await page.evaluate(() => document.getElementById("open")?.focus());
  await hear(mark);
}

const cases = {
  "a won game by keyboard, heard line by line, with a reload at a pause and at a question": async () => {
    const game = typedGame("win");
    const { page, context, heard } = await openPage();
    console.log(`      the page loads: ${JSON.stringify(heard.all)}`);
    // A pause after the first question, with Continue in use; the next question.
    const reloads = { [game.questions[0] + 2]: "at a pause", [game.questions[1]]: "at a question" };
    await playAll(page, game, "won", english.won, { reloads });
    await context.close();
  },

  "a lost game by keyboard": async () => {
    const game = typedGame("lose-assassin");
    const { page, context } = await openPage();
    await playAll(page, game, "lost", english.lost);
    await context.close();
  },

  // The file is given to the page's file field as its file dialog would,
  // which leaves the focus on Open answers….
  "an opened answers file says its note and the line the game waits at, or how the game ended": async () => {
    const game = typedGame("win");
    const at = game.levels[1] + 5;  // a pause in level 2
    const { page, context } = await openPage();
    await openButtonFocused(page);
    let mark = speech.mark();
    await page.openFile("#open-file", "part.txt", Buffer.from(answersOf(game.lines.slice(0, at))));
    await page.waitFor(() => document.getElementById("status")?.textContent?.includes("part.txt"));
    await reaches(page, writtenBefore(game, at), "a file up to a pause in level 2");
    const waitsAt = piecesOf(writtenBefore(game, at)).at(-1) ?? "";
    let heard = await hear(mark, { expected: [waitsAt, english.fileRead("part.txt")] });
    console.log(`      a file up to a pause: ${JSON.stringify(heard.all)}`);
    heardExactly(heard.page, [waitsAt], [english.fileRead("part.txt")], "a file up to a pause in level 2");
    fewOfOrcasOwn(heard, "a file up to a pause in level 2");

    const lost = typedGame("lose-door");
    await openButtonFocused(page);
    mark = speech.mark();
    await page.openFile("#open-file", "lose-door.txt", Buffer.from(answersOf(lost.lines)));
    await reaches(page, writtenBefore(lost, lost.lines.length), "a file of a lost game");
    heard = await hear(mark, { expected: [english.lost, english.newGame] });
    console.log(`      a file of a lost game: ${JSON.stringify(heard.all)}`);
    heardExactly(heard.page, [], [english.lost], "a file of a lost game");
    check(heard.own.some((said) => said.startsWith(english.newGame)), "a file of a lost game: New game named");
    fewOfOrcasOwn(heard, "a file of a lost game");
    await context.close();
  },
};

await run(cases, close);
