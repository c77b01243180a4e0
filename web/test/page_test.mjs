// SPDX-License-Identifier: BSD-2-Clause
// Plays the page in headless Chromium (Debian's /usr/bin/chromium, driven
// by playwright-core) and compares what it shows with the transcripts the
// models in tests/transcripts give (through tests/support/typed_games.py):
//
//   node web/test/page_test.mjs build/web
//
// playwright-core is looked for in build/web-tests (make test-web installs
// it there).  The page is served from 127.0.0.1 (web/test/browser.mjs);
// any request it makes elsewhere, any failed request and any console error
// fails the test.  (bench/web_load.mjs measures the load-to-prompt time.)
import { execFileSync } from "node:child_process";
import path from "node:path";

import { openBrowser, settled, top } from "./browser.mjs";

const folder = path.resolve(process.argv[2] ?? path.join(top, "build/web"));

/** A game from the transcript models: typed lines, chunks, status, report. */
function typedGame(ending, { hero = "Ivan", answers } = {}) {
  const args = [path.join(top, "tests/support/typed_games.py"), "--hero", hero, ending];
  if (answers) args.push(answers);
  return JSON.parse(execFileSync("python3", args, { encoding: "utf8" }));
}

/** What a console shows before line `count` is typed (the chunks, and each
    typed line echoed with its line end). */
function shownBefore(game, count) {
  let text = game.chunks[0];
  for (let i = 0; i < count; i++) text += `${game.lines[i]}\n${game.chunks[i + 1]}`;
  return text;
}

let failures = 0;
const problems = [];  // console errors, failed or foreign requests

function check(condition, what) {
  if (!condition) {
    failures++;
    console.log(`FAIL: ${what}`);
  }
}

function equal(got, want, what) {
  if (got === want) return true;
  let at = 0;
  while (at < got.length && got[at] === want[at]) at++;
  check(false, `${what}: differs at ${at}:\n  got  ${JSON.stringify(got.slice(at, at + 80))}\n` +
    `  want ${JSON.stringify(want.slice(at, at + 80))}`);
  return false;
}

async function openPage(browser, origin, viewport = { width: 1024, height: 768 }) {
  const page = await browser.newPage();
  await page.setViewportSize(viewport);
  const context = page;  // closed at the end of a case
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("requestfailed", (request) => problems.push(`failed: ${request.url()}`));
  page.on("request", (request) => {
    if (!request.url().startsWith(origin)) problems.push(`foreign request: ${request.url()}`);
  });
  page.on("response", (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(`${origin}/`);
  await settled(page);
  return { page, context };
}


const shownText = (page) => page.locator("#output").evaluate((node) => node.textContent);

/** Types the game's lines one at a time, checking what shows before each
    and where the focus is; returns the text shown at the end. */
async function play(page, game, name, { keyboard = false } = {}) {
  for (let i = 0; i < game.lines.length; i++) {
    if (!equal(await shownText(page), shownBefore(game, i), `${name}: before line ${i + 1}`)) return null;
    check(await page.evaluate(() => document.activeElement?.id === "line"),
      `${name}: the input has the focus before line ${i + 1}`);
    if (keyboard) await page.keyboard.type(game.lines[i]);
    else await page.locator("#line").fill(game.lines[i]);
    await page.keyboard.press("Enter");
    await settled(page);
  }
  await page.waitForFunction(() => document.body.dataset.state === "ended");
  // What is rendered: every CR LF one line break, no CR drawn as a second.
  const rendered = await page.locator("#output").evaluate((node) => node.innerText);
  const text = await shownText(page);
  equal(rendered, text.replaceAll("\r\n", "\n"), `${name}: the rendered lines`);
  return text;
}

async function ending(page) {
  return page.locator("#ending").textContent();
}

async function noSidewaysScroll(page, what) {
  const [scroll, client] = await page.evaluate(() =>
    [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  check(scroll <= client, `${what}: no horizontal overflow (${scroll} > ${client})`);
}

const { origin, browser, close } = await openBrowser(folder);

const cases = {
  async "won game, typed line by line, on a 360x740 screen"() {
    const game = typedGame("win");
    const { page, context } = await openPage(browser, origin, { width: 360, height: 740 });
    const shown = await play(page, game, "win");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "win: the whole game");
    check((await ending(page)).includes("won"), "win: the page says the game was won");
    await noSidewaysScroll(page, "win at 360 px");
    await context.close();
  },

  async "lost game, then play again by keyboard starts a fresh game"() {
    const game = typedGame("lose-door");
    const { page, context } = await openPage(browser, origin);
    const shown = await play(page, game, "lose-door");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "lose-door: the whole game");
    check((await ending(page)).includes("lost"), "lose-door: the page says the game was lost");
    check(await page.evaluate(() => document.activeElement?.id === "again"),
      "lose-door: the focus is on Play again");
    await page.keyboard.press("Enter");
    await settled(page);
    check((await ending(page)) === "", "again: the ending is cleared");
    const again = typedGame("lose-wizard");
    const replayed = await play(page, again, "again: lose-wizard");
    if (replayed !== null) equal(replayed, shownBefore(again, again.lines.length), "again: the whole game");
    await context.close();
  },

  async "letters at a question: the 106 report and the ending say so"() {
    const game = typedGame("letters");
    const { page, context } = await openPage(browser, origin, { width: 360, height: 740 });
    const shown = await play(page, game, "letters");
    if (shown !== null) {
      const before = shownBefore(game, game.lines.length);
      if (equal(shown.slice(0, before.length), before, "letters: before the report")) {
        const report = shown.slice(before.length);
        check(new RegExp(game.report).test(report), `letters: the report ${JSON.stringify(report)}`);
      }
    }
    check(/run-time error 106\b/.test(await ending(page)), "letters: the page names error 106");
    await noSidewaysScroll(page, "report at 360 px");
    await context.close();
  },

  async "a name in Cyrillic and Japanese comes back intact in every line"() {
    const game = typedGame("lose-wizard", { hero: "Иван Ђорђе 日本" });
    const { page, context } = await openPage(browser, origin, { width: 360, height: 740 });
    const shown = await play(page, game, "name", { keyboard: true });
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "name: the whole game");
    await noSidewaysScroll(page, "name at 360 px");
    await context.close();
  },
};

let failedCases = 0;
for (const [name, run] of Object.entries(cases)) {
  const before = failures;
  try {
    await run();
  } catch (error) {
    check(false, `${name}: ${error.stack ?? error}`);
  }
  if (failures !== before) failedCases++;
  console.log(`${failures === before ? "ok  " : "FAIL"}  ${name}`);
}

await close();
for (const problem of problems) check(false, problem);
if (problems.length > 0 && failedCases === 0) failedCases = 1;
// The summary line in CTest's form, which .ci/run picks up.
const total = Object.keys(cases).length;
const passed = Math.round((100 * (total - failedCases)) / total);
console.log(`${passed}% tests passed, ${failedCases} tests failed out of ${total}`);
process.exit(failures ? 1 : 0);
