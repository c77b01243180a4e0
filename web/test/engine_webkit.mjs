// SPDX-License-Identifier: BSD-2-Clause
// The WebKit driver of engines.mjs: WebKitGTK's MiniBrowser (Debian's
// webkit2gtk-driver) through WebKitWebDriver and selenium-webdriver, on an
// X display ($DISPLAY, or the `display` option; make runs it under
// xvfb-run).  Each context is a MiniBrowser of its own, started by a
// WebKitWebDriver of its own (which takes one session at a time) in a home
// folder of its own; each page is a tab of it.
//
// What MiniBrowser prefers as its language follows the locale of its
// process: its WebKitWebDriver is started with that locale (compiled by
// localedef, from Debian's locales, into build/web-tests/locales).  Its window's own controls are made small with
// a style sheet of GTK's, so that its page can be as narrow as a phone's.
// Classic WebDriver tells of no errors in the page: once the page is
// loaded, a script of the driver's listens for them; the server tells of
// failed requests.  Files a page saves go to the driver's home folder.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

import { chosenFile, pageLog, takeSaved, testPackage } from "./engines.mjs";
import { top } from "./models.mjs";

/** @typedef {import("./engines.mjs").Browser} Browser */
/** @typedef {import("./engines.mjs").Context} Context */
/** @typedef {import("./engines.mjs").ContextOptions} ContextOptions */
/** @typedef {import("./engines.mjs").LaunchOptions} LaunchOptions */
/** A page, and how its driver gathers what its own listener holds.
    @typedef {import("./engines.mjs").Page & {gather: () => Promise<void>}} Page */

// selenium-webdriver comes without types: its objects are taken as they come.
const { Builder, By, Key } = testPackage("selenium-webdriver");

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const LOCALES = path.join(top, "build/web-tests/locales");

/** GTK's style for MiniBrowser's window: its controls take no room. */
const SMALL_CONTROLS = "* { min-width: 0; min-height: 0; padding: 0; margin: 0; font-size: 1px; border-width: 0; }\n";

/** The keys of engines.mjs's press, as WebDriver names them. */
const KEYS = { Enter: Key.ENTER, Tab: Key.TAB, Escape: Key.ESCAPE, " ": " " };

/** Listens, in a loaded page, for what goes wrong in it (uncaught errors
    and rejections, console errors) and for what it asks for, in
    window.igraProblems and window.igraRequests. */
function listenForProblems() {
  const listening = /** @type {typeof globalThis & {igraProblems?: string[], igraRequests?: string[]}} */ (globalThis);
  if (listening.igraProblems) return;
  /** @type {string[]} */
  const problems = [];
  /** @type {string[]} */
  const requests = [];
  Object.assign(listening, { igraProblems: problems, igraRequests: requests });
  new PerformanceObserver((list) => requests.push(...list.getEntries().map((entry) => entry.name)))
    .observe({ type: "resource", buffered: true });
  addEventListener("error", (event) => problems.push(`page error: ${event.message}`));
  addEventListener("unhandledrejection", (event) =>
    problems.push(`page error: ${event.reason?.message ?? event.reason}`));
  const error = console.error;
  console.error = (...args) => {
    problems.push(`console: ${args.join(" ")}`);
    error.apply(console, args);
  };
}

/** The locale for a language ("bg-BG": bg_BG.UTF-8), compiled once.
    @param {string} language  @returns {Promise<string>} */
function localeFor(language) {
  const name = `${language.replace("-", "_")}.UTF-8`;
  if (!fs.existsSync(path.join(LOCALES, name))) {
    fs.mkdirSync(LOCALES, { recursive: true });
    const made = spawn("localedef", ["-i", name.split(".")[0], "-f", "UTF-8", path.join(LOCALES, name)]);
    return new Promise((resolve, reject) => made.on("exit", (status) =>
      (status === 0 ? resolve(name) : reject(new Error(`localedef ${name}: status ${status}`)))));
  }
  return Promise.resolve(name);
}

/** A free port of 127.0.0.1.
    @returns {Promise<number>} */
function freePort() {
  const server = net.createServer().listen(0, "127.0.0.1");
  return new Promise((resolve) => server.on("listening", () => {
    const { port } = /** @type {import("node:net").AddressInfo} */ (server.address());
    server.close(() => resolve(port));
  }));
}

/** Starts WebKitWebDriver for `language` in its own home folder: its
    `url`, `home` and `close`.
    @param {LaunchOptions & {language: string}} options */
async function startDriver({ language, display, env }) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "igra-webkit-"));
  fs.mkdirSync(path.join(home, ".config/gtk-3.0"), { recursive: true });
  fs.writeFileSync(path.join(home, ".config/gtk-3.0/gtk.css"), SMALL_CONTROLS);
  fs.mkdirSync(path.join(home, ".chosen"));
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    stdio: "ignore",
    env: { ...process.env, ...(display ? { DISPLAY: display } : {}), HOME: home, XDG_CONFIG_HOME: path.join(home, ".config"),
      LOCPATH: LOCALES, LANG: await localeFor(language), LANGUAGE: "", LC_ALL: "", ...env },
  });
  const ended = new Promise((resolve) => driver.once("exit", resolve));
  const stop = () => driver.kill();
  process.once("exit", stop);
  for (let tries = 0; ; tries++) {
    const answered = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1").on("connect", () => { socket.end(); resolve(true); })
        .on("error", () => resolve(false));
    });
    if (answered) break;
    if (tries > 200 || driver.exitCode !== null) throw new Error(`WebKitWebDriver did not start on port ${port}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  return {
    url: `http://127.0.0.1:${port}`,
    home,
    close: async () => {
      driver.kill();
      await ended;
      process.off("exit", stop);
      fs.rmSync(home, { recursive: true, force: true });
    },
  };
}

/**
 * A MiniBrowser's WebDriver session: the driver, its tabs and its pages.
 * @typedef {object} Session
 * @property {any} driver  selenium's WebDriver
 * @property {string | null} current  the tab WebDriver's commands go to
 * @property {string | null} free  an empty tab for the next page
 * @property {Set<string>} tabs  the tabs of open pages
 * @property {Set<Page>} pages
 * @property {boolean} closed
 * @property {(size: {width: number, height: number}) => Promise<void>} setViewport
 *   makes the window's page `width` by `height` CSS pixels
 */

/** A page of the interface in engines.mjs: the tab `handle` of `session`,
    in the home folder `home` of its driver.
    @param {Session} session  @param {string} handle  @param {string} home  @returns {Page} */
function driverPage(session, handle, home) {
  const { driver } = session;
  const files = path.join(home, ".chosen");
  const log = pageLog();
  const at = async () => {
    if (session.current !== handle) await driver.switchTo().window(handle);
    session.current = handle;
    return driver;
  };
  // What the page's own listener holds, while its tab is open.
  const gather = async () => {
    if (!session.tabs.has(handle)) return;
    const [problems, requests] = await (await at()).executeScript(
      "return [window.igraProblems?.splice(0) ?? [], window.igraRequests?.splice(0) ?? []]");
    for (const problem of problems) log.add(problem);
    for (const url of requests) log.asked(url);
  };
  const loaded = async () => (await at()).executeScript(`(${listenForProblems})()`);
  /** @type {Page["evaluate"]} */
  const evaluate = async (fn, arg) => (await at()).executeScript(
    typeof fn === "string" ? fn : `return (${fn}).apply(null, arguments)`, arg);
  const element = async (/** @type {string} */ selector) => (await at()).findElement(By.css(selector));
  return {
    async goto(url) {
      await gather().catch(() => {});
      await (await at()).get(url);
      await loaded();
    },
    async reload() {
      await gather();
      await (await at()).navigate().refresh();
      await loaded();
    },
    evaluate,
    async waitFor(fn, arg) {
      for (const start = Date.now(); !(await evaluate(fn, arg));) {
        if (Date.now() - start > 30_000) throw new Error(`waited 30 s for ${fn}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    type: async (text) => (await at()).actions().sendKeys(text).perform(),
    press: async (key) => (await at()).actions().sendKeys(KEYS[key]).perform(),
    click: async (selector) => (await element(selector)).click(),
    setViewport: (size) => session.setViewport(size),
    // The browser reads the file when the page does: it stays until the end.
    openFile: async (selector, name, bytes) => (await element(selector)).sendKeys(chosenFile(files, name, bytes)),
    async download(selector) {
      await (await element(selector)).click();
      return takeSaved(home, [".wkdownload", ".download"]);
    },
    async problems() {
      await gather();
      return log.problems();
    },
    gather,
    async requests() {
      await gather();
      return log.requests();
    },
    // The last tab is kept, empty, for the next page: closing it would end
    // the session.
    async close() {
      await gather();
      session.tabs.delete(handle);
      if ((await driver.getAllWindowHandles()).length > 1) {
        await (await at()).close();
        session.current = null;
      } else {
        await (await at()).get("about:blank");
        session.free = handle;
      }
    },
  };
}

/** A context of the interface: a MiniBrowser of a WebKitWebDriver started
    with `options` (those of launch).
    @param {LaunchOptions & {language: string}} options  @param {ContextOptions} settings
    @returns {Promise<Context>} */
async function driverContext(options, { viewport = { width: 1024, height: 768 }, initScripts = [], routes = [] }) {
  if (initScripts.length > 0 || routes.length > 0) throw new Error("WebKit's driver takes no init scripts or routes");
  const driverAt = await startDriver(options);
  const driver = await new Builder().usingServer(driverAt.url).withCapabilities({
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
  }).build();
  /** @type {string} */
  const first = await driver.getWindowHandle();
  /** @type {Session} */
  const session = {
    driver,
    current: first,
    free: first,
    tabs: new Set(),
    pages: new Set(),
    closed: false,
    async setViewport({ width, height }) {
      const size = async () => driver.executeScript("return [innerWidth, innerHeight]");
      await driver.manage().window().setRect({ width, height });
      const [inner, innerHigh] = await size();
      if (inner !== width || innerHigh !== height) {
        await driver.manage().window().setRect({ width: 2 * width - inner, height: 2 * height - innerHigh });
      }
    },
  };
  if (viewport) await session.setViewport(viewport);
  return {
    async newPage() {
      let handle = session.free;
      session.free = null;
      if (handle === null) {
        if (session.current === null) await driver.switchTo().window([...session.tabs][0]);
        await driver.switchTo().newWindow("tab");
        handle = /** @type {string} */ (await driver.getWindowHandle());
        session.current = handle;
      }
      session.tabs.add(handle);
      const page = driverPage(session, handle, driverAt.home);
      session.pages.add(page);
      return page;
    },
    async close() {
      if (session.closed) return;
      session.closed = true;
      for (const page of session.pages) await page.gather().catch(() => {});
      session.tabs.clear();
      await driver.quit().catch(() => {});
      await driverAt.close();
    },
  };
}

/** Starts WebKit: a browser of the interface in engines.mjs.
    @param {LaunchOptions} [options]  @returns {Promise<Browser>} */
export async function launch(options = {}) {
  if (!(options.display ?? process.env.DISPLAY)) throw new Error("WebKit's MiniBrowser needs an X display: run under xvfb-run");
  const language = options.language ?? "en-US";
  const open = new Set();
  return {
    name: "webkit",
    async newContext(settings = {}) {
      const context = await driverContext({ ...options, language: settings.language ?? language }, settings);
      open.add(context);
      return context;
    },
    async close() {
      for (const context of open) await context.close();
    },
  };
}
