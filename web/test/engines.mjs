// SPDX-License-Identifier: BSD-2-Clause
// The browser engines the page's tests run in, behind one small interface
// that each engine's driver implements once: Chromium (Debian's chromium,
// through playwright-core; engine_chromium.mjs), Firefox (Debian's
// firefox-esr, over WebDriver BiDi through puppeteer-core;
// engine_firefox.mjs) and WebKit (WebKitGTK's MiniBrowser, through
// WebKitWebDriver and selenium-webdriver, on an X display;
// engine_webkit.mjs).  The cases are written once against it; what a
// driver cannot do is said here, in LIMITS, and nowhere else.
//
//   const browser = await launch("firefox", { language: "bg-BG" });
//   const context = await browser.newContext({ viewport: { width: 320, height: 640 } });
//   const page = await context.newPage();
//   await page.goto(url);
//
// launch(options): a browser.  `headless` (true; false shows its windows on
// the X display `display`, or $DISPLAY), `display`, `language` (what the
// browser prefers, "en-US"), `args` (more command-line arguments), `prefs`
// (Firefox's preferences), `env` (more environment for its process).
//
// A browser: newContext(options) (a new empty profile: its own storage,
// cache and service workers), close(), and where it can, newProfile() (a
// context on a profile that is not incognito; its close() removes it).
// Context options: `viewport` {width, height} (1024 x 768), `language`
// (the browser's, else what the page's words need: a browser of that
// language), `touch` (a phone: touch events, a mobile viewport, 3 pixels
// to the CSS pixel), `forcedColors` ("active"), `colorScheme` ("light",
// "dark"), `initScripts` (sources or functions, run in every page before
// its own scripts), `routes` (requests answered by the test: {url, status,
// contentType, body} fulfils, {url, delay} holds the request back for
// `delay` ms).  A context: newPage(), close().
//
// A page: goto(url), reload(), evaluate(fn, arg) (a function of one
// argument, run in the page; its result comes back as JSON; a string is
// run as a script), waitFor(fn, arg) (until it gives a true value), type
// (text) and press(key) (keys to whatever has the focus: "Enter", "Tab",
// " " ...), click(selector), setViewport({width, height}), openFile
// (selector, name, bytes) (a file chosen in a file input), problems() (what
// went wrong since it was last asked: page errors, console errors, failed
// requests, HTTP errors; each a line), requests() (every address the page
// asked for since then), close(); and where it can, tap(selector),
// download(selector) (the file a click saves: {name, bytes}),
// installability() (the browser's reasons not to install the page).
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

import { top } from "./browser.mjs";

/** What each engine, or its driver, cannot do, and why: a case that needs
    it is skipped there with this reason. */
export const LIMITS = {
  chromium: {},
  firefox: {
    touch: "Firefox takes no emulated touch screen over WebDriver BiDi",
    forcedColors: "Firefox emulates no forced colours over WebDriver BiDi",
    colorScheme: "Firefox emulates no colour scheme over WebDriver BiDi",
    installability: "only Chromium says whether a page is installable (DevTools' Page.getInstallabilityErrors)",
  },
  webkit: {
    initScripts: "classic WebDriver runs no script in a page before the page's own",
    longLines: "WebKit cuts a text field's value at 524,288 characters: a longer line cannot be typed or pasted",
    routes: "classic WebDriver cannot answer or hold back the page's requests",
    touch: "WebKitWebDriver has no touch screen for MiniBrowser",
    forcedColors: "WebKitGTK emulates no forced colours over WebDriver",
    colorScheme: "WebKitGTK emulates no colour scheme over WebDriver",
    installability: "only Chromium says whether a page is installable (DevTools' Page.getInstallabilityErrors)",
  },
};

/** The engines, by name: each a module with `launch(options)`. */
export const ENGINES = {
  chromium: () => import("./engine_chromium.mjs"),
  firefox: () => import("./engine_firefox.mjs"),
  webkit: () => import("./engine_webkit.mjs"),
};

/** The engine a test runs in: --engine NAME among its arguments, else
    $IGRA_ENGINE, else Chromium.  Returns its name and the other arguments. */
export function chosenEngine(argv = process.argv.slice(2)) {
  const at = argv.indexOf("--engine");
  const name = at >= 0 ? argv[at + 1] : process.env.IGRA_ENGINE || "chromium";
  if (!Object.hasOwn(ENGINES, name)) throw new Error(`no engine ${name}; the engines: ${Object.keys(ENGINES).join(", ")}`);
  const rest = at >= 0 ? [...argv.slice(0, at), ...argv.slice(at + 2)] : argv;
  return { name, rest };
}

/** Why `engine` cannot run a case that needs `needs` (a list of what the
    interface above says a driver may lack, or `longLines`: a text field
    that holds a line of megabytes), or null when it can. */
export function whyNot(engine, needs = []) {
  const reasons = needs.map((need) => LIMITS[engine][need]).filter(Boolean);
  return reasons.length ? reasons.join("; ") : null;
}

/** Starts the engine `name` with `options` (see launch above). */
export async function launch(name, options = {}) {
  const driver = await ENGINES[name]();
  return driver.launch(options);
}

/** Loads an npm package from build/web-tests, where make installs the
    versions of web/test/package-lock.json. */
export const testPackage = createRequire(path.join(top, "build/web-tests/"));

/** For a driver whose browser saves files into `folder`: waits until a
    file other than a hidden one appears there whole (none of its names
    ends in one of `partial`, a download under way, and its size has not
    changed for a quarter of a second), and takes it out. */
export async function takeSaved(folder, partial) {
  let last = null;  // the name and size seen at the last look
  let since = 0;
  for (let waited = 0; waited < 30_000; waited += 50) {
    const names = fs.readdirSync(folder, { withFileTypes: true })
      .filter((entry) => entry.isFile() && !entry.name.startsWith(".")).map((entry) => entry.name);
    const whole = names.filter((name) => !partial.some((end) => name.endsWith(end)));
    const seen = whole.length > 0 && names.length === whole.length
      ? `${whole[0]} ${fs.statSync(path.join(folder, whole[0])).size}` : null;
    if (seen !== null && seen === last && waited - since >= 250) {
      const file = path.join(folder, whole[0]);
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      return { name: whole[0], bytes };
    }
    if (seen !== last) [last, since] = [seen, waited];
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no saved file arrived in ${folder}`);
}

/** What a page's driver tells of it: `problems` and `requests` (see the
    page above), each emptied as it is told; `add` puts in a problem. */
export function pageLog() {
  const log = { problems: [], requests: [] };
  const tell = (what) => () => {
    const told = log[what];
    log[what] = [];
    return told;
  };
  return {
    add: (problem) => log.problems.push(problem),
    asked: (url) => log.requests.push(url),
    problems: tell("problems"),
    requests: tell("requests"),
  };
}

/** Fills `log` (a pageLog) from the events of a Playwright or puppeteer
    page, which name them alike. */
export function watchEvents(page, log) {
  page.on("console", (message) => {
    if (message.type() === "error") log.add(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => log.add(`page error: ${error.message ?? error}`));
  page.on("requestfailed", (request) => log.add(`failed: ${request.url()} (${request.failure()?.errorText})`));
  page.on("request", (request) => log.asked(request.url()));
  page.on("response", (response) => {
    if (response.status() >= 400) log.add(`HTTP ${response.status()}: ${response.url()}`);
  });
  return log;
}

/** For a driver that chooses files by their path: writes `bytes` into a
    new folder under `folder`, as the file `name`, and gives its path. */
export function chosenFile(folder, name, bytes) {
  const file = path.join(fs.mkdtempSync(path.join(folder, "file-")), name);
  fs.writeFileSync(file, bytes);
  return file;
}
