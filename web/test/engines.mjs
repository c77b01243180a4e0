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
// The interface is the types below: LaunchOptions, Browser, ContextOptions,
// Context and Page.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

import { top } from "./models.mjs";

/**
 * What launch() takes.
 * @typedef {object} LaunchOptions
 * @property {boolean} [headless]  true (the default), or false: the browser
 *   shows its windows on the X display `display`, or $DISPLAY
 * @property {string} [display]
 * @property {string} [language]  what the browser prefers, "en-US" by default
 * @property {string[]} [args]  more command-line arguments
 * @property {Record<string, string | number | boolean>} [prefs]  Firefox's preferences
 * @property {Record<string, string | undefined>} [env]  more environment for its process
 */

/**
 * A request that a context answers itself: fulfilled with `status`,
 * `contentType` and `body`, or, with `delay`, held back `delay` ms.
 * @typedef {{url: string, status?: number, contentType?: string, body?: string | Buffer, delay?: number}} Route
 */

/**
 * What a new context is made with.
 * @typedef {object} ContextOptions
 * @property {{width: number, height: number} | null} [viewport]  1024 x 768 by default
 *   (null: the window's own)
 * @property {string} [language]  the browser's, else what the page's words need: a
 *   browser of that language
 * @property {boolean} [touch]  a phone: touch events, a mobile viewport, 3 pixels to the
 *   CSS pixel
 * @property {"active" | "none"} [forcedColors]
 * @property {"light" | "dark"} [colorScheme]
 * @property {(string | (() => void))[]} [initScripts]  sources or functions, run in
 *   every page before its own scripts
 * @property {Route[]} [routes]
 */

/**
 * A browser: a new empty profile for each context (its own storage, cache
 * and service workers).
 * @typedef {object} Browser
 * @property {string} name
 * @property {(options?: ContextOptions) => Promise<Context>} newContext
 * @property {(options?: ContextOptions) => Promise<Context>} [newProfile]  where it can: a
 *   context on a profile that is not incognito (its close() removes it)
 * @property {() => Promise<void>} close
 */

/**
 * @typedef {object} Context
 * @property {() => Promise<Page>} newPage
 * @property {() => Promise<void>} close
 */

/**
 * A page.  A function run in it (evaluate, waitFor) takes one argument,
 * and its result comes back as JSON; a string is run as a script.
 * @typedef {object} Page
 * @property {(url: string) => Promise<unknown>} goto
 * @property {() => Promise<unknown>} reload
 * @property {<T, A = undefined>(fn: string | ((arg: A) => T), arg?: A) => Promise<Awaited<T>>} evaluate
 * @property {<A = undefined>(fn: string | ((arg: A) => unknown), arg?: A) => Promise<unknown>} waitFor
 *   until the function gives a true value
 * @property {(text: string) => Promise<void>} type  keys to whatever has the focus
 * @property {(key: "Enter" | "Tab" | "Escape" | " ") => Promise<void>} press  a key to
 *   whatever has the focus
 * @property {(selector: string) => Promise<void>} click
 * @property {(size: {width: number, height: number}) => Promise<void>} setViewport
 * @property {(selector: string, name: string, bytes: Uint8Array) => Promise<void>} openFile
 *   a file chosen in a file input
 * @property {(selector: string) => Promise<{name: string, bytes: Buffer}>} download
 *   the file that a click saves
 * @property {() => Promise<string[]>} problems  what went wrong since it was last asked:
 *   page errors, console errors, failed requests, HTTP errors; each a line
 * @property {() => Promise<string[]>} requests  every address the page asked for since
 * @property {() => Promise<void>} close
 * @property {(selector: string) => Promise<void>} [tap]  where it can
 * @property {() => Promise<string[]>} [installability]  where it can: the browser's
 *   reasons not to install the page
 */

/** What each engine, or its driver, cannot do, and why: a case that needs
    it is skipped there with this reason.
    @type {Record<EngineName, Partial<Record<Ability, string>>>} */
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

/** What a case may need that a driver may lack: what the interface above
    names optional (`tap`, `installability`) or as an option of a context,
    and `longLines`, a text field that holds a line of megabytes.
    @typedef {"initScripts" | "routes" | "touch" | "forcedColors" | "colorScheme" | "installability"
      | "longLines"} Ability */

/** The engines, by name: each a module with `launch(options)`. */
export const ENGINES = {
  chromium: () => import("./engine_chromium.mjs"),
  firefox: () => import("./engine_firefox.mjs"),
  webkit: () => import("./engine_webkit.mjs"),
};

/** @typedef {keyof typeof ENGINES} EngineName */

/** Whether `name` names an engine.
    @param {string} name  @returns {name is EngineName} */
const isEngine = (name) => Object.hasOwn(ENGINES, name);

/** The engine a test runs in: --engine NAME among its arguments, else
    $IGRA_ENGINE, else Chromium.  Returns its name and the other arguments.
    @returns {{name: EngineName, rest: string[]}} */
export function chosenEngine(argv = process.argv.slice(2)) {
  const at = argv.indexOf("--engine");
  const name = at >= 0 ? argv[at + 1] : process.env.IGRA_ENGINE || "chromium";
  if (!isEngine(name)) throw new Error(`no engine ${name}; the engines: ${Object.keys(ENGINES).join(", ")}`);
  const rest = at >= 0 ? [...argv.slice(0, at), ...argv.slice(at + 2)] : argv;
  return { name, rest };
}

/** Why `engine` cannot run a case that needs `needs`, or null when it can.
    @param {EngineName} engine  @param {Ability[]} needs */
export function whyNot(engine, needs = []) {
  const reasons = needs.map((need) => LIMITS[engine][need]).filter(Boolean);
  return reasons.length ? reasons.join("; ") : null;
}

/** What a page or a browser has of what LIMITS says some lack, for a case
    that runs only where it is there (a case that `needs` it).
    @template T  @param {T | undefined} ability  @param {Ability} name  @returns {T} */
export function able(ability, name) {
  if (!ability) throw new Error(`the driver cannot do what ${name} needs`);
  return ability;
}

/** Starts the engine `name` with `options`.
    @param {EngineName} name  @param {LaunchOptions} [options]  @returns {Promise<Browser>} */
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
    changed for a quarter of a second), and takes it out.
    @param {string} folder  @param {string[]} partial */
export async function takeSaved(folder, partial) {
  /** The name and size seen at the last look.  @type {string | null} */
  let last = null;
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

/** What a page's driver tells of it: `problems` and `requests` (see Page
    above), each emptied as it is told; `add` puts in a problem, `asked` a
    request. */
export function pageLog() {
  /** @type {Record<"problems" | "requests", string[]>} */
  const log = { problems: [], requests: [] };
  /** @param {"problems" | "requests"} what */
  const tell = (what) => async () => {
    const told = log[what];
    log[what] = [];
    return told;
  };
  return {
    add: (/** @type {string} */ problem) => log.problems.push(problem),
    asked: (/** @type {string} */ url) => log.requests.push(url),
    problems: tell("problems"),
    requests: tell("requests"),
  };
}

/** Fills `log` (a pageLog) from the events of a Playwright or puppeteer
    page, which name them alike and give them alike.  (Each library types
    its events apart, so they are taken as what both give.)
    @param {{on(event: string, listener: (event: any) => void): unknown}} page
    @param {ReturnType<typeof pageLog>} log */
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
    new folder under `folder`, as the file `name`, and gives its path.
    @param {string} folder  @param {string} name  @param {Uint8Array} bytes */
export function chosenFile(folder, name, bytes) {
  const file = path.join(fs.mkdtempSync(path.join(folder, "file-")), name);
  fs.writeFileSync(file, bytes);
  return file;
}
