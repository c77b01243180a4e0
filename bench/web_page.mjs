// SPDX-License-Identifier: BSD-2-Clause
// The page's own figures, in headless Chromium: the first load to the
// name's prompt, a second visit served by the service worker, resuming the
// longest kept game (a won game less its last line), feeding a 100 MB
// answers file, and how long each line of a game with an 8 MB name takes
// from its Enter to the next prompt; and the size of the module the page
// loads.  A benchmark, not a test: it checks no limit.
//
//   node bench/web_page.mjs [--write] [build/web] [RUNS]   (after make test-web)
//
// --write records the figures in bench/RESULTS-web.md.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import { openBrowser, settled, top } from "../web/test/browser.mjs";
import { typedGame } from "../web/test/page_kit.mjs";

const args = process.argv.slice(2);
const write = args[0] === "--write";
if (write) args.shift();
const folder = path.resolve(args[0] ?? path.join(top, "build/web"));
const runs = Number(args[1] ?? 9);
const winLines = fs.readFileSync(path.join(top, "examples/win.txt"), "latin1").split("\n").slice(0, -1);

const { origin, browser, close } = await openBrowser(folder);
const url = `${origin}/`;

const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
const ms = (time) => `${time.toFixed(0)} ms`;
const spread = (times) => `median ${ms(median(times))}, fastest ${ms(Math.min(...times))}, ` +
  `slowest ${ms(Math.max(...times))} (${times.length} runs)`;

/** Milliseconds from navigating a new page of `context` to the game's prompt. */
async function visit(context) {
  const page = await context.newPage();
  const begun = performance.now();
  await page.goto(url);
  await settled(page);
  const time = performance.now() - begun;
  return { page, time };
}

/** Sends the lines as if typed, all at once, and waits for the game. */
async function submitAll(page, lines) {
  await page.evaluate((all) => {
    const field = document.getElementById("line");
    for (const line of all) {
      field.value = line;
      document.getElementById("line-form").requestSubmit();
    }
  }, lines);
  await settled(page);
}

/** Records, in the page, the time from each Enter to the next prompt (or the end). */
async function timeEachLine(page) {
  await page.evaluate(() => {
    window.lineTimes = [];
    let sent = null;
    document.getElementById("line-form").addEventListener("submit", () => { sent = performance.now(); }, true);
    new MutationObserver(() => {
      if (sent !== null && ["waiting", "ended"].includes(document.body.dataset.state)) {
        window.lineTimes.push(performance.now() - sent);
        sent = null;
      }
    }).observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
  });
}

const first = [];
const cached = [];
const resumed = [];
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext();
  const one = await visit(context);
  first.push(one.time);
  await one.page.evaluate(() => navigator.serviceWorker.ready);
  await one.page.close();
  const two = await visit(context);
  cached.push(two.time);
  await submitAll(two.page, winLines.slice(0, -1));
  await two.page.close();
  const three = await visit(context);
  resumed.push(three.time);
  const said = await three.page.locator("#status").textContent();
  if (!said.includes("Resumed")) throw new Error(`the kept game was not resumed: ${said}`);
  await context.close();
}

// 100 MB: the winning answers with 100 MiB of blank lines before the first
// answer, which the game reads through and skips.
const big = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "igra-bench-")), "answers.txt");
const door = typedGame("win").questions[0];
fs.writeFileSync(big, [...winLines.slice(0, door), "\n".repeat((100 << 20) - 1), ...winLines.slice(door)].join("\n") + "\n");
const bigSize = fs.statSync(big).size;
const nativeBegun = performance.now();
spawnSync(path.join(top, "build/release/igra"), { stdio: [fs.openSync(big, "r"), "ignore", "ignore"] });
const nativeTime = performance.now() - nativeBegun;
const feed = await browser.newContext();
const { page: feeding } = await visit(feed);
await feeding.evaluate(() => {
  window.longestFrame = 0;
  let last = performance.now();
  const frame = (now) => {
    window.longestFrame = Math.max(window.longestFrame, now - last);
    last = now;
    if (document.body.dataset.state !== "ended") requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
});
const feedBegun = performance.now();
await feeding.setInputFiles("#open-file", big);
await feeding.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 600_000 });
const feedTime = performance.now() - feedBegun;
const longestFrame = await feeding.evaluate(() => window.longestFrame);
const feedEnding = await feeding.locator("#ending").textContent();
await feed.close();
fs.rmSync(path.dirname(big), { recursive: true, force: true });

// An 8 MB name, pasted, then the rest of the won game line by line.
const named = await browser.newContext();
const { page: naming } = await visit(named);
await timeEachLine(naming);
for (const line of ["Ivan".repeat(2 << 20), ...winLines.slice(1)]) {
  await naming.locator("#line").fill(line);
  await naming.keyboard.press("Enter");
  await settled(naming);
}
const lineTimes = await naming.evaluate(() => window.lineTimes);
const namedEnding = await naming.locator("#ending").textContent();
await named.close();
await close();

const wasm = fs.readFileSync(path.join(folder, "igra.wasm"));
const lines = [
  `- first load to the prompt: ${spread(first)}`,
  `- second visit, from the service worker's cache: ${spread(cached)}`,
  `- resuming a kept won game less its last line (${winLines.length - 1} lines) to its prompt: ${spread(resumed)}`,
  `- a ${(bigSize / (1 << 20)).toFixed(0)} MiB answers file (blank lines before the first answer) fed to ` +
    `the end: ${ms(feedTime)} (${feedEnding.trim()}); the longest pause between frames meanwhile ` +
    `${ms(longestFrame)}; the native game reads the same file in ${ms(nativeTime)}`,
  `- an 8 MiB name, pasted, then the won game typed line by line, each Enter to the next prompt: the ` +
    `name's own line ${ms(lineTimes[0])}; every other line median ${ms(median(lineTimes.slice(1)))}, ` +
    `slowest ${ms(Math.max(...lineTimes.slice(1)))} (${lineTimes.length - 1} lines; ${namedEnding.trim()})`,
  `- igra.wasm as the page loads it (asyncified, no debug sections): ${wasm.length} bytes, ` +
    `${zlib.gzipSync(wasm, { level: 9 }).length} gzipped`,
];
console.log(lines.join("\n"));
if (write) {
  const machine = `${os.cpus()[0]?.model ?? "unknown"}, ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}`;
  fs.writeFileSync(path.join(top, "bench/RESULTS-web.md"),
    `# The web page\n\n\`make bench-web\` (bench/web_page.mjs) on ${machine}:\n\n${lines.join("\n")}\n`);
}
