// SPDX-License-Identifier: BSD-2-Clause
// The page's own figures, in headless Chromium: the first load to the
// name's prompt beside a bare static page that shows the same line, a
// second visit served by the service worker (beside the bare page's second
// visit), both loads again on a CPU slowed 4 times, resuming the longest
// kept game (a won game less its last line), feeding a 100 MB answers file,
// and how long each line of a game with an 8 MB name takes from its Enter
// to the next prompt; and the size of the module the page loads.  A
// benchmark, not a test: it checks no limit.
//
//   node bench/web_page.mjs [--write] [--against FOLDER] [build/web] [RUNS]
//
// (after make test-web).  --against loads another build of the page (one
// of an earlier commit, say) in the same rounds, and reports its loads and
// this build's over them: a before and after that the machine's load falls
// on alike.
// --write records the figures in bench/RESULTS-web.md, above its
// hand-written sections (each under a "## " heading), which it keeps.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import { serve, settled } from "../web/test/browser.mjs";
import { launchPlaywright } from "../web/test/engine_chromium.mjs";
import { top, typedGame } from "../web/test/models.mjs";
import { WORDS } from "../web/page/words.mjs";

/** @typedef {import("playwright-core").BrowserContext} BrowserContext */
/** @typedef {import("playwright-core").Page} Page */

const args = process.argv.slice(2);
const write = args[0] === "--write";
if (write) args.shift();
const against = args[0] === "--against" ? path.resolve(args.splice(0, 2)[1]) : null;
const folder = path.resolve(args[0] ?? path.join(top, "build/web"));
const runs = Number(args[1] ?? 9);
const winLines = fs.readFileSync(path.join(top, "examples/win.txt"), "latin1").split("\n").slice(0, -1);
/** How much slower the CPU of the slowed loads is, as a phone's. */
const SLOWDOWN = 4;

// The bare page: the game's first prompt as one line of static text; and
// the least a page needs to show it from a module script, and from a
// module script and a Web Worker: references, served by the same server.
const prompt = typedGame("win").chunks[0];
const references = fs.mkdtempSync(path.join(os.tmpdir(), "igra-bench-pages-"));
/** @param {string} body  @param {string} head */
const html = (body, head = "") => "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
  `<title>igra</title>\n${head}</head>\n<body>\n${body}\n</body>\n</html>\n`;
const show = `document.getElementById("line").textContent = ${JSON.stringify(prompt)};\n`;
const script = '<script type="module" src="line.mjs"></script>\n';
const referencePages = {
  "index.html": html(`<pre>${prompt.replaceAll("&", "&amp;").replaceAll("<", "&lt;")}</pre>`),
  "script/index.html": html('<pre id="line"></pre>', script),
  "script/line.mjs": show,
  "worker/index.html": html('<pre id="line"></pre>', script),
  "worker/line.mjs": 'new Worker(new URL("worker.mjs", import.meta.url), { type: "module" }).onmessage = ' +
    '({ data }) => {\n  document.getElementById("line").textContent = data;\n};\n',
  "worker/worker.mjs": `postMessage(${JSON.stringify(prompt)});\n`,
};
for (const [file, text] of Object.entries(referencePages)) {
  fs.mkdirSync(path.join(references, path.dirname(file)), { recursive: true });
  fs.writeFileSync(path.join(references, file), text);
}

const loadAtStart = os.loadavg()[0];
const server = await serve(folder);
const { origin } = server;
const browser = await launchPlaywright();
const close = async () => {
  await browser.close();
  await server.close();
};
const url = `${origin}/`;
const referenceServer = await serve(references);
const otherServer = against ? await serve(against) : null;
const bareUrl = referenceServer.url;
const [scriptUrl, workerUrl] = ["script", "worker"].map((page) => `${bareUrl}${page}/`);

/** @param {number[]} times */
const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
/** @param {number} time */
const ms = (time) => `${time.toFixed(0)} ms`;
/** @param {number[]} times */
const spread = (times) => `median ${ms(median(times))}, fastest ${ms(Math.min(...times))}, ` +
  `slowest ${ms(Math.max(...times))} (${times.length} runs)`;

// Runs in each visited page before its own scripts: times, from the start
// of the navigation, the first frame that shows the prompt ("shown"), and
// the first that shows it with the game waiting for a line ("waits"; the
// page's HTML holds the prompt before the game has run, and the bare page
// has no game), and says each on the console.
const SAID = "igra-bench ";
/** @param {{said: string, prompt: string}} marks */
function markShown({ said, prompt }) {
  /** @type {Record<string, () => boolean>} */
  const left = {
    shown: () => true,
    waits: () => !document.getElementById("output") || document.body.dataset.state === "waiting",
  };
  const observer = new MutationObserver(() => {
    if (!document.body?.textContent.includes(prompt)) return;
    for (const [what, done] of Object.entries(left)) {
      if (!done()) continue;
      delete left[what];
      requestAnimationFrame(() => console.debug(`${said}${what} ${performance.now()}`));
    }
    if (Object.keys(left).length === 0) observer.disconnect();
  });
  observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

/** Visits `address` in a new page of `context`, with the CPU slowed
    `slowdown` times; resolves to the page and the milliseconds from its
    navigation to the prompt shown (`time`) and to the game waiting
    (`waits`).
    @param {BrowserContext} context  @param {string} address  @param {number} slowdown
    @returns {Promise<{page: Page, time: number, waits: number}>} */
async function visit(context, address = url, slowdown = 1) {
  const page = await context.newPage();
  await page.addInitScript(markShown, { said: SAID, prompt });
  if (slowdown !== 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
  }
  /** @param {string} what */
  const mark = (what) => page.waitForEvent("console",
    { predicate: (message) => message.text().startsWith(SAID + what) })
    .then((message) => Number(message.text().slice(SAID.length + what.length + 1)));
  const marks = Promise.all([mark("shown"), mark("waits")]);
  await page.goto(address);
  const [time, waits] = await marks;
  return { page, time, waits };
}

/** Sends the lines as if typed, all at once, and waits for the game.
    @param {Page} page  @param {string[]} lines */
async function submitAll(page, lines) {
  await page.evaluate((/** @type {string[]} */ all) => {
    const field = /** @type {HTMLInputElement} */ (document.getElementById("line"));
    const form = /** @type {HTMLFormElement} */ (document.getElementById("line-form"));
    for (const line of all) {
      field.value = line;
      form.requestSubmit();
    }
  }, lines);
  await settled(page);
}

/** Records, in the page, the time from each Enter to the next prompt (or
    the end), in window.lineTimes.
    @param {Page} page */
async function timeEachLine(page) {
  await page.evaluate(() => {
    /** @type {number[]} */
    const lineTimes = [];
    Object.assign(window, { lineTimes });
    /** @type {number | null} */
    let sent = null;
    document.getElementById("line-form")?.addEventListener("submit", () => { sent = performance.now(); }, true);
    new MutationObserver(() => {
      if (sent !== null && ["waiting", "ended"].includes(document.body.dataset.state ?? "")) {
        lineTimes.push(performance.now() - sent);
        sent = null;
      }
    }).observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
  });
}

// Each round: the game's loads in a new profile (the first, a second visit
// once the service worker is ready, a resumed game), the bare page's first
// and second visit in another, the other references' first loads, and the
// game's and the bare page's first load on a slowed CPU, each in a profile
// of its own; the order turns round every round.
/** @typedef {{first: number[], firstWaits: number[], cached: number[], cachedWaits: number[],
      resumed: number[], slowFirst: number[], slowFirstWaits: number[]}} GameTimes */
/** @returns {GameTimes} */
const gameTimes = () => ({ first: [], firstWaits: [], cached: [], cachedWaits: [], resumed: [], slowFirst: [],
  slowFirstWaits: [] });
/** @type {GameTimes & Record<"bareFirst" | "bareSecond" | "script" | "worker" | "slowBare", number[]>} */
const times = { ...gameTimes(), bareFirst: [], bareSecond: [], script: [], worker: [], slowBare: [] };
const otherTimes = gameTimes();

/** @param {string} address  @param {GameTimes} into */
async function gameLoads(address = url, into = times) {
  const context = await browser.newContext();
  const one = await visit(context, address);
  into.first.push(one.time);
  into.firstWaits.push(one.waits);
  await one.page.evaluate(() => navigator.serviceWorker.ready);
  await one.page.close();
  const two = await visit(context, address);
  into.cached.push(two.time);
  into.cachedWaits.push(two.waits);
  await submitAll(two.page, winLines.slice(0, -1));
  await two.page.close();
  const three = await visit(context, address);
  into.resumed.push(three.waits);
  const said = (await three.page.locator("#status").textContent()) ?? "";
  if (!said.includes(WORDS.en.resumed)) throw new Error(`the kept game was not resumed: ${said}`);
  await context.close();
}

async function bareLoads() {
  const context = await browser.newContext();
  const one = await visit(context, bareUrl);
  times.bareFirst.push(one.time);
  await one.page.close();
  times.bareSecond.push((await visit(context, bareUrl)).time);
  await context.close();
}

/** @param {string} address  @param {number[]} into  @param {number} slowdown
    @param {number[]} intoWaits */
async function firstLoad(address, into, slowdown = 1, intoWaits = []) {
  const context = await browser.newContext();
  const { time, waits } = await visit(context, address, slowdown);
  into.push(time);
  intoWaits.push(waits);
  await context.close();
}

for (let i = 0; i < runs; i++) {
  const turns = [() => gameLoads(), bareLoads, () => firstLoad(scriptUrl, times.script),
    () => firstLoad(workerUrl, times.worker), () => firstLoad(url, times.slowFirst, SLOWDOWN, times.slowFirstWaits),
    () => firstLoad(bareUrl, times.slowBare, SLOWDOWN)];
  if (otherServer) {
    turns.push(() => gameLoads(otherServer.url, otherTimes),
      () => firstLoad(otherServer.url, otherTimes.slowFirst, SLOWDOWN, otherTimes.slowFirstWaits));
  }
  for (const turn of i % 2 ? turns.reverse() : turns) await turn();
}
await referenceServer.close();
await otherServer?.close();
fs.rmSync(references, { recursive: true, force: true });

/** The median of the per-round ratios of `times` to `bareTimes`, their
    range, and whether the median meets `goal` (when there is one).
    @param {number[]} times  @param {number[]} bareTimes  @param {number | null} goal */
function ratio(times, bareTimes, goal = null) {
  const ratios = times.map((time, i) => time / bareTimes[i]);
  const middle = median(ratios);
  const judged = goal === null ? "" : `; goal at most ${goal}: ${middle <= goal ? "met" : "missed"}`;
  return `${middle.toFixed(2)} times (rounds ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)}${judged})`;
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
  const seen = { longestFrame: 0 };
  Object.assign(window, { seen });
  let last = performance.now();
  /** @param {number} now */
  const frame = (now) => {
    seen.longestFrame = Math.max(seen.longestFrame, now - last);
    last = now;
    if (document.body.dataset.state !== "ended") requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
});
const feedBegun = performance.now();
await feeding.setInputFiles("#open-file", big);
await feeding.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 600_000 });
const feedTime = performance.now() - feedBegun;
const longestFrame = await feeding.evaluate(() =>
  /** @type {typeof globalThis & {seen: {longestFrame: number}}} */ (globalThis).seen.longestFrame);
const feedEnding = (await feeding.locator("#ending").textContent()) ?? "";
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
const lineTimes = await naming.evaluate(() => /** @type {typeof globalThis & {lineTimes: number[]}} */ (globalThis).lineTimes);
const namedEnding = (await naming.locator("#ending").textContent()) ?? "";
await named.close();
await close();

const wasm = fs.readFileSync(path.join(folder, "igra.wasm"));
/** @param {number[]} slow  @param {number[]} fast */
const added = (slow, fast) => `+${ms(median(slow) - median(fast))}`;
const lines = [
  `- first load to the prompt: ${spread(times.first)}; the bare page: ${spread(times.bareFirst)}; ` +
    `the page over the bare page: ${ratio(times.first, times.bareFirst, 1.5)}; to the game waiting for ` +
    `the name: ${spread(times.firstWaits)}, ${ratio(times.firstWaits, times.bareFirst)} the bare page`,
  `- the least a page needs to show the same line from a module script: ${spread(times.script)}, ` +
    `${ratio(times.script, times.bareFirst)} the bare page; from a module script and a Web Worker: ` +
    `${spread(times.worker)}, ${ratio(times.worker, times.bareFirst)} the bare page`,
  `- second visit, from the service worker's cache: ${spread(times.cached)}; the bare page's second visit: ` +
    `${spread(times.bareSecond)}; the page over the bare page: ${ratio(times.cached, times.bareSecond, 1.2)}; ` +
    `to the game waiting: ${spread(times.cachedWaits)}, ${ratio(times.cachedWaits, times.bareSecond)}`,
  `- first load on a CPU slowed ${SLOWDOWN} times: ${spread(times.slowFirst)} ` +
    `(${added(times.slowFirst, times.first)}); the bare page: ${spread(times.slowBare)} ` +
    `(${added(times.slowBare, times.bareFirst)}); the page over the bare page: ` +
    `${ratio(times.slowFirst, times.slowBare, 1.5)}; to the game waiting: ${spread(times.slowFirstWaits)}`,
  `- resuming a kept won game less its last line (${winLines.length - 1} lines) to its prompt: ${spread(times.resumed)}`,
  ...(against ? [`- ${path.relative(top, against)}, in the same rounds: first load ${spread(otherTimes.first)}, ` +
    `this build over it ${ratio(times.first, otherTimes.first)} (to the game waiting: ` +
    `${ratio(times.firstWaits, otherTimes.firstWaits)}); second visit ${spread(otherTimes.cached)}, ` +
    `${ratio(times.cached, otherTimes.cached)}; first load on the slowed CPU ${spread(otherTimes.slowFirst)}, ` +
    `${ratio(times.slowFirst, otherTimes.slowFirst)}; resuming ${spread(otherTimes.resumed)}, ` +
    `${ratio(times.resumed, otherTimes.resumed)}`] : []),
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
  const machine = `${os.cpus()[0]?.model ?? "unknown"}, ${os.cpus().length} cores, ` +
    `load ${loadAtStart.toFixed(1)} at the start and ${os.loadavg()[0].toFixed(1)} at the end`;
  const results = path.join(top, "bench/RESULTS-web.md");
  const old = fs.existsSync(results) ? fs.readFileSync(results, "utf8") : "";
  const kept = old.indexOf("\n## ");
  fs.writeFileSync(results, `# The web page\n\n\`make bench-web\` (bench/web_page.mjs) on ${machine}:\n\n` +
    `${lines.join("\n")}\n${kept < 0 ? "" : old.slice(kept)}`);
}
