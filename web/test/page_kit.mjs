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
import fs from "node:fs";
import path from "node:path";

import { settled } from "./browser.mjs";
import { whyNot } from "./engines.mjs";
import { controlFor, shownBefore, top } from "./models.mjs";

/** @typedef {import("./engines.mjs").Ability} Ability */
/** @typedef {import("./engines.mjs").Browser} Browser */
/** @typedef {import("./engines.mjs").Context} Context */
/** @typedef {import("./engines.mjs").ContextOptions} ContextOptions */
/** @typedef {import("./engines.mjs").EngineName} EngineName */
/** @typedef {import("./engines.mjs").Page} Page */
/** @typedef {import("./models.mjs").TypedGame} TypedGame */
/** A case: it runs, and fails by the kit's checks or by throwing; where
    it `needs` what some drivers lack, only where the driver has it.
    @typedef {(() => Promise<void>) & {needs?: Ability[]}} Case */

/** The text of the page's game screen, as the DOM holds it.
    @param {Page} page */
export const shownText = (page) => page.evaluate(() => document.getElementById("output")?.textContent ?? "");

/** The text of the element that `selector` names ("" when there is none).
    @param {Page} page  @param {string} selector */
export const textOf = (page, selector) =>
  page.evaluate((chosen) => document.querySelector(chosen)?.textContent ?? "", selector);

/** The id of the element that has the keyboard focus.
    @param {Page} page */
export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? "");

/** Gives a line to whatever has the focus, by keyboard, as a player does:
    its text typed (at Continue, the first character moves to the field),
    then Enter.
    @param {Page} page  @param {string} line */
export async function give(page, line) {
  if (line !== "") await page.type(line);
  await page.press("Enter");
}

/** Enters each line into the line field at once, as a paste does, and
    presses Enter, waiting for the game after each.
    @param {Page} page  @param {string[]} lines */
export async function enterLines(page, lines) {
  for (const line of lines) {
    await page.evaluate((text) => {
      const field = /** @type {HTMLInputElement} */ (document.getElementById("line"));
      field.focus();
      field.value = text;
    }, line);
    await page.press("Enter");
    await settled(page);
  }
}

/** A case that runs only where the engine's driver can do each of `what`
    (the abilities engines.mjs names).
    @param {Ability[]} what  @param {() => Promise<void>} body  @returns {Case} */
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
    error fails the case too.
    @param {string} home  @param {EngineName} engine
    @param {{errors: () => string[]} | null} [server] */
export function pageKit(home, engine, server = null) {
  let failures = 0;
  /** The pages that openPage opened in this case.  @type {Page[]} */
  let watched = [];
  /** And their contexts, closed after it (a failed case leaves them open).
      @type {Set<Context>} */
  let contexts = new Set();

  /** Counts a failure, and says what failed, unless `condition` holds.
      @param {unknown} condition  @param {string} what */
  function check(condition, what) {
    if (!condition) {
      failures++;
      console.log(`FAIL: ${what}`);
    }
    return Boolean(condition);
  }

  /** Checks that two texts are the same; where they are not, says where
      they differ first.
      @param {string} got  @param {string} want  @param {string} what */
  function equal(got, want, what) {
    if (got === want) return true;
    let at = 0;
    while (at < got.length && got[at] === want[at]) at++;
    return check(false, `${what}: differs at ${at} (lengths ${got.length}, ${want.length}):\n` +
      `  got  ${JSON.stringify(got.slice(Math.max(0, at - 40), at + 80))}\n` +
      `  want ${JSON.stringify(want.slice(Math.max(0, at - 40), at + 80))}`);
  }

  /** No violation of WCAG 2.2 A and AA that axe-core finds in the page as
      it is now.
      @param {Page} page  @param {string} what */
  async function accessible(page, what) {
    if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
    const violations = await page.evaluate(async (tags) => {
      // axe-core, as the script above leaves it in the page.
      const { axe } = /** @type {typeof globalThis & {axe: typeof import("axe-core")}} */ (globalThis);
      const { violations: found } = await axe.run({ runOnly: { type: "tag", values: tags } });
      return found.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
    }, WCAG_22_AA);
    check(violations.length === 0, `${what}: axe-core finds ${violations.join("; ")}`);
  }

  /** Nothing wider than the page's width: no scrolling sideways.
      @param {Page} page  @param {string} what */
  async function noSidewaysScroll(page, what) {
    const [scroll, client] = await page.evaluate(() =>
      [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    check(scroll <= client, `${what}: no horizontal overflow (${scroll} > ${client})`);
  }

  /** A new page in `context` (a new context when none is given, with
      `options` such as a viewport or touch: see engines.mjs), at the
      page's address, once the game waits or has ended.  What goes wrong
      in it fails the case.
      @param {Browser} browser
      @param {{context?: Context | null, options?: ContextOptions, url?: string}} [how] */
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
      shown then, or null at the first difference.
      @param {Page} page  @param {TypedGame} game  @param {string} name
      @param {{from?: number, until?: number, resumed?: boolean}} [how] */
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
    const rendered = await page.evaluate(() => document.getElementById("output")?.innerText ?? "");
    const text = await shownText(page);
    equal(rendered, text.replaceAll("\r\n", "\n"), `${name}: the rendered lines`);
    return text;
  }

  /** Runs the cases in order (those whose name holds $PAGE_CASE, when it
      is set), skipping, with the reason, those the engine cannot run; then
      ends the process.
      @param {Record<string, Case>} cases  @param {() => Promise<void>} close */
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
        check(false, `${name}: ${error instanceof Error ? error.stack : error}`);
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
