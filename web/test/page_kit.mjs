// SPDX-License-Identifier: BSD-2-Clause
// Test support for the page's browser tests, in any engine of engines.mjs:
// games from the transcript models, pages whose console errors, page
// errors, failed, refused and foreign requests fail the case that opened
// them, checks that print the first differing character, and a runner that
// skips a case its engine cannot run (saying why) and ends with a summary
// line in CTest's form (which .ci/run picks up).
//
//   const kit = pageKit(origin, engine, server);
//   await kit.run({ async "a case"() { ... }, "another": needs(["touch"], async () => { ... }) }, close);
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { settled, top } from "./browser.mjs";
import { whyNot } from "./engines.mjs";

/** A game from the transcript models (tests/support/typed_games.py): its
    typed `lines`, `awaited`: what the game reads each for ("name", "pause",
    "number"), the `chunks` the game writes before the first and after
    each, `levels`: the index of the first line each level reads (levels 1,
    2 and 3, as far as the game goes), `questions`: the indexes of the lines
    that answer a question, its `status`, and for a stopped run the pattern
    of its `report`. */
export function typedGame(ending, { hero = "Ivan", answers } = {}) {
  const args = [path.join(top, "tests/support/typed_games.py"), "--hero", hero, ending];
  if (answers) args.push(answers);
  return JSON.parse(execFileSync("python3", args, { encoding: "utf8", maxBuffer: 1 << 30 }));
}

/** What the game writes before line `count` is typed. */
export function writtenBefore(game, count) {
  return game.chunks.slice(0, count + 1).join("");
}

/** What a console shows before line `count` is typed: the chunks, and each
    typed line echoed with its line end. */
export function shownBefore(game, count) {
  let text = game.chunks[0];
  for (let i = 0; i < count; i++) text += `${game.lines[i]}\n${game.chunks[i + 1]}`;
  return text;
}

/** The text of the page's game screen, as the DOM holds it. */
export const shownText = (page) => page.evaluate(() => document.getElementById("output").textContent);

/** The text of the element that `selector` names ("" when there is none). */
export const textOf = (page, selector) =>
  page.evaluate((chosen) => document.querySelector(chosen)?.textContent ?? "", selector);

/** The id of the element that has the keyboard focus. */
export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? "");

/** The control that has the focus when the game reads line `i` of `game`:
    the Continue button at a pause, the line field otherwise; but at a
    pause right after a typed line, or in a game `resumed` (reloaded) at
    line i, the field still, which keeps the focus until the player sends
    an empty line or takes up Continue. */
export const controlFor = (game, i, { resumed = -1 } = {}) =>
  (game.awaited[i] === "pause" && !(i > 0 && game.lines[i - 1] !== "") && i !== resumed ? "continue" : "line");

/** Gives a line to whatever has the focus, by keyboard, as a player does:
    its text typed (at Continue, the first character moves to the field),
    then Enter. */
export async function give(page, line) {
  if (line !== "") await page.type(line);
  await page.press("Enter");
}

/** Enters each line into the line field at once, as a paste does, and
    presses Enter, waiting for the game after each. */
export async function enterLines(page, lines) {
  for (const line of lines) {
    await page.evaluate((text) => {
      const field = document.getElementById("line");
      field.focus();
      field.value = text;
    }, line);
    await page.press("Enter");
    await settled(page);
  }
}

/** A case that runs only where the engine's driver can do each of `what`
    (the abilities engines.mjs names). */
export function needs(what, body) {
  return Object.assign(body, { needs: what });
}

const axeSource = fs.readFileSync(path.join(top, "build/web-tests/node_modules/axe-core/axe.min.js"), "utf8");
/** The rules axe-core checks: those of WCAG 2.2 at levels A and AA. */
const WCAG_22_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"];

/** Checks and cases in the engine `engine`, counted; `run` prints a line
    per case and the summary and exits with the outcome.  Every request of
    a page must go to an address that starts with `home` (an origin, or
    the part of one that all the tests' servers share); `openPage` opens
    `home` + "/" by default.  A request that `server` answers with an
    error fails the case too. */
export function pageKit(home, engine, server = null) {
  let failures = 0;
  let watched = [];  // the pages that openPage opened in this case
  let contexts = new Set();  // and their contexts, closed after it (a failed case leaves them open)

  function check(condition, what) {
    if (!condition) {
      failures++;
      console.log(`FAIL: ${what}`);
    }
    return Boolean(condition);
  }

  function equal(got, want, what) {
    if (got === want) return true;
    let at = 0;
    while (at < got.length && got[at] === want[at]) at++;
    return check(false, `${what}: differs at ${at} (lengths ${got.length}, ${want.length}):\n` +
      `  got  ${JSON.stringify(got.slice(Math.max(0, at - 40), at + 80))}\n` +
      `  want ${JSON.stringify(want.slice(Math.max(0, at - 40), at + 80))}`);
  }

  /** No violation of WCAG 2.2 A and AA that axe-core finds in the page as
      it is now. */
  async function accessible(page, what) {
    if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
    const violations = await page.evaluate(async (tags) => {
      const { violations: found } = await window.axe.run({ runOnly: { type: "tag", values: tags } });
      return found.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
    }, WCAG_22_AA);
    check(violations.length === 0, `${what}: axe-core finds ${violations.join("; ")}`);
  }

  /** Nothing wider than the page's width: no scrolling sideways. */
  async function noSidewaysScroll(page, what) {
    const [scroll, client] = await page.evaluate(() =>
      [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    check(scroll <= client, `${what}: no horizontal overflow (${scroll} > ${client})`);
  }

  /** A new page in `context` (a new context when none is given, with
      `options` such as a viewport or touch: see engines.mjs), at the
      page's address, once the game waits or has ended.  What goes wrong
      in it fails the case. */
  async function openPage(browser, { context = null, options = {}, url = `${home}/` } = {}) {
    const own = context ?? await browser.newContext(options);
    const page = await own.newPage();
    watched.push(page);
    contexts.add(own);
    await page.goto(url);
    await settled(page);
    return { page, context: own };
  }

  /** What went wrong in the pages of the case that just ran, and the
      errors its server answered. */
  async function problemsOfCase() {
    const found = server ? server.errors() : [];
    for (const page of watched) {
      found.push(...await page.problems());
      for (const url of await page.requests()) {
        if (!url.startsWith(home)) found.push(`foreign request: ${url}`);
      }
    }
    watched = [];
    return found;
  }

  /** Gives the game's lines `from` up to `until` (the end) one at a time
      to whatever has the focus, by keyboard, checking what shows before
      each and that the focus is on the control for what the game waits
      for (in a game `resumed` at `from` by a reload); returns the text
      shown then, or null at the first difference. */
  async function play(page, game, name, { from = 0, until = game.lines.length, resumed = false } = {}) {
    for (let i = from; i < until; i++) {
      if (!equal(await shownText(page), shownBefore(game, i), `${name}: before line ${i + 1}`)) return null;
      const want = controlFor(game, i, { resumed: resumed ? from : -1 });
      if (!equal(await focused(page), want, `${name}: the focus before line ${i + 1} (${game.awaited[i]})`)) {
        return null;
      }
      await give(page, game.lines[i]);
      await settled(page);
    }
    if (until < game.lines.length) return shownText(page);
    await page.waitFor(() => document.body.dataset.state === "ended");
    // What is rendered: every CR LF one line break, no CR drawn as a second.
    const rendered = await page.evaluate(() => document.getElementById("output").innerText);
    const text = await shownText(page);
    equal(rendered, text.replaceAll("\r\n", "\n"), `${name}: the rendered lines`);
    return text;
  }

  /** Runs the cases in order (those whose name holds $PAGE_CASE, when it
      is set), skipping, with the reason, those the engine cannot run; then
      ends the process. */
  async function run(cases, close) {
    let failedCases = 0;
    const chosen = Object.entries(cases).filter(([name]) => name.includes(process.env.PAGE_CASE ?? ""));
    if (chosen.length < Object.keys(cases).length) {
      console.log(`PAGE_CASE=${process.env.PAGE_CASE}: ${chosen.length} of ${Object.keys(cases).length} cases`);
    }
    for (const [name, body] of chosen) {
      const reason = whyNot(engine, body.needs);
      if (reason) {
        console.log(`skip  ${engine}: ${name} (Skipped)\n        ${reason}`);
        continue;
      }
      const before = failures;
      try {
        await body();
      } catch (error) {
        check(false, `${name}: ${error.stack ?? error}`);
      }
      for (const problem of await problemsOfCase()) check(false, `${name}: ${problem}`);
      for (const context of contexts) await context.close().catch(() => {});
      contexts = new Set();
      if (failures !== before) failedCases++;
      console.log(`${failures === before ? "ok  " : "FAIL"}  ${engine}: ${name}`);
    }
    await close();
    const total = chosen.length;
    const passed = Math.round((100 * (total - failedCases)) / total);
    console.log(`${passed}% tests passed, ${failedCases} tests failed out of ${total}`);
    process.exit(failures ? 1 : 0);
  }

  return { accessible, check, equal, noSidewaysScroll, openPage, play, run };
}
