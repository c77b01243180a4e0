// SPDX-License-Identifier: BSD-2-Clause
// The Firefox driver of engines.mjs: Debian's Firefox ESR
// (/usr/bin/firefox-esr) over WebDriver BiDi, through puppeteer-core (no
// geckodriver).  What a page prefers as its language is a preference of
// the whole browser, so a context in another language gets a browser of
// its own.  Files a page saves go to a folder of the browser's, from
// where download() takes them.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { chosenFile, pageLog, takeSaved, testPackage, watchEvents } from "./engines.mjs";

/** @typedef {import("./engines.mjs").Browser} Browser */
/** @typedef {import("./engines.mjs").Context} Context */
/** @typedef {import("./engines.mjs").ContextOptions} ContextOptions */
/** @typedef {import("./engines.mjs").LaunchOptions} LaunchOptions */
/** @typedef {import("./engines.mjs").Page} Page */
/** The folders a browser saves files into, and chooses them from.
    @typedef {{downloads: string, files: string}} Folders */

/** @type {typeof import("puppeteer-core").default} */
const puppeteer = testPackage("puppeteer-core");

/** Starts Firefox ESR with the options of engines.mjs's launch (and
    `userDataDir`, a profile folder to use): puppeteer-core's own Browser.
    The one place that says how Firefox is started.
    @param {LaunchOptions & {userDataDir?: string}} [options] */
export function launchFirefox({ headless = true, display, language = "en-US", args = [], prefs = {}, env = {},
  userDataDir } = {}) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: "/usr/bin/firefox-esr",
    headless,
    args,
    env: { ...process.env, ...(display ? { DISPLAY: display } : {}), ...env },
    ...(userDataDir ? { userDataDir } : {}),
    extraPrefsFirefox: { "intl.accept_languages": language, ...prefs },
  });
}

/** The preferences that save every download into `folder`, unasked.
    @param {string} folder */
const savingInto = (folder) => ({
  "browser.download.folderList": 2,
  "browser.download.dir": folder,
  "browser.download.useDownloadDir": true,
  "browser.download.always_ask_before_handling_new_types": false,
  "browser.download.start_downloads_in_tmp_dir": false,
  "browser.download.panel.shown": true,
  "browser.helperApps.neverAsk.saveToDisk": "text/plain,application/octet-stream",
});

/** A page of the interface in engines.mjs on puppeteer's `page`, which
    saves into the folder `downloads` and chooses files in `files`.
    @param {import("puppeteer-core").Page} page  @param {Folders} folders  @returns {Page} */
function driverPage(page, { downloads, files }) {
  const log = watchEvents(page, pageLog());
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    // The functions run in the page are puppeteer's own kind, less its
    // handles: the interface types them alike for every driver.
    evaluate: (fn, arg) => page.evaluate(/** @type {any} */ (fn), arg),
    waitFor: (fn, arg) => page.waitForFunction(/** @type {any} */ (fn), { polling: 20 }, arg),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key === " " ? "Space" : key),
    click: (selector) => page.click(selector),
    setViewport: (size) => page.setViewport(size),
    // The browser reads the file when the page does: it stays until the end.
    openFile: async (selector, name, bytes) => {
      const input = /** @type {import("puppeteer-core").ElementHandle<HTMLInputElement> | null} */ (await page.$(selector));
      if (!input) throw new Error(`no ${selector} to choose a file in`);
      await input.uploadFile(chosenFile(files, name, bytes));
    },
    async download(selector) {
      await page.click(selector);
      return takeSaved(downloads, [".part"]);
    },
    problems: log.problems,
    requests: log.requests,
    close: () => page.close(),
  };
}

/** A context of the interface on puppeteer's browser `context`.
    @param {import("puppeteer-core").BrowserContext} context  @param {Folders} folders
    @param {ContextOptions} [options]  @returns {Context} */
function driverContext(context, folders, { viewport = { width: 1024, height: 768 }, initScripts = [],
  routes = [] } = {}) {
  return {
    async newPage() {
      const page = await context.newPage();
      // No viewport: the window's own size, untouched.
      if (viewport) await page.setViewport(viewport);
      for (const script of initScripts) {
        await page.evaluateOnNewDocument(typeof script === "string" ? script : `(${script})()`);
      }
      if (routes.length > 0) {
        await page.setRequestInterception(true);
        page.on("request", async (request) => {
          const route = routes.find(({ url }) => url === request.url());
          if (!route) return request.continue();
          const { delay, status, contentType, body } = route;
          if (delay !== undefined) {
            await new Promise((resolve) => setTimeout(resolve, delay));
            return request.continue();
          }
          return request.respond({ status, contentType, body });
        });
      }
      return driverPage(page, folders);
    },
    close: () => context.close(),
  };
}

/** Starts Firefox: a browser of the interface in engines.mjs.
    @param {LaunchOptions} [options]  @returns {Promise<Browser>} */
export async function launch(options = {}) {
  const language = options.language ?? "en-US";
  const own = fs.mkdtempSync(path.join(os.tmpdir(), "igra-firefox-"));
  const folders = { downloads: path.join(own, "saved"), files: path.join(own, "chosen") };
  for (const folder of Object.values(folders)) fs.mkdirSync(folder);
  /** The browsers, by language.  @type {Map<string, Promise<import("puppeteer-core").Browser>>} */
  const browsers = new Map();
  /** @param {string} wanted */
  const browserFor = (wanted) => {
    let browser = browsers.get(wanted);
    if (!browser) {
      browser = launchFirefox({ ...options, language: wanted,
        prefs: { ...savingInto(folders.downloads), ...options.prefs } });
      browsers.set(wanted, browser);
    }
    return browser;
  };
  await browserFor(language);
  return {
    name: "firefox",
    async newContext(settings = {}) {
      const browser = await browserFor(settings.language ?? language);
      return driverContext(await browser.createBrowserContext(), folders, settings);
    },
    async close() {
      for (const browser of browsers.values()) await (await browser).close();
      fs.rmSync(own, { recursive: true, force: true });
    },
  };
}
