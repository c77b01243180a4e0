// SPDX-License-Identifier: BSD-2-Clause
// The Chromium driver of engines.mjs: Debian's Chromium (/usr/bin/chromium)
// through playwright-core.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { pageLog, testPackage, watchEvents } from "./engines.mjs";

/** @typedef {import("./engines.mjs").Browser} Browser */
/** @typedef {import("./engines.mjs").Context} Context */
/** @typedef {import("./engines.mjs").ContextOptions} ContextOptions */
/** @typedef {import("./engines.mjs").LaunchOptions} LaunchOptions */
/** @typedef {import("./engines.mjs").Page} Page */
/** @typedef {import("playwright-core").BrowserContext} PlaywrightContext */

/** @type {typeof import("playwright-core")} */
const { chromium } = testPackage("playwright-core");

/** Chromium's options for Playwright, from the options of engines.mjs's
    launch.  The flags keep it off the network it would call.
    @param {LaunchOptions} [options] */
function launchOptions({ headless = true, display, language = "en-US", args = [], env = {} } = {}) {
  return {
    executablePath: "/usr/bin/chromium",
    headless,
    args: [...(headless ? ["--headless"] : []), "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", `--lang=${language}`,
      ...args],
    env: { ...process.env, ...(display ? { DISPLAY: display } : {}), ...env },
  };
}

/** Starts Chromium with the options of engines.mjs's launch: Playwright's
    own Browser, for what only Chromium measures (the page's benchmark).
    @param {LaunchOptions} [options] */
export const launchPlaywright = (options) => chromium.launch(launchOptions(options));

/** Playwright's options of a context, from those of engines.mjs.
    @param {ContextOptions} options */
function contextOptions({ viewport = { width: 1024, height: 768 }, language, touch, forcedColors, colorScheme }) {
  return {
    viewport,
    ...(language ? { locale: language } : {}),
    ...(touch ? { hasTouch: true, isMobile: true, deviceScaleFactor: 3 } : {}),
    ...(forcedColors ? { forcedColors } : {}),
    ...(colorScheme ? { colorScheme } : {}),
  };
}

/** A page of the interface in engines.mjs on Playwright's `page`.
    @param {PlaywrightContext} context  @param {import("playwright-core").Page} page
    @returns {Page} */
function driverPage(context, page) {
  const log = watchEvents(page, pageLog());
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    // The functions run in the page are Playwright's own kind, less its
    // handles: the interface types them alike for every driver.
    evaluate: (fn, arg) => page.evaluate(/** @type {any} */ (fn), arg),
    waitFor: (fn, arg) => page.waitForFunction(/** @type {any} */ (fn), arg),
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key === " " ? "Space" : key),
    click: (selector) => page.click(selector),
    tap: (selector) => page.tap(selector),
    setViewport: (size) => page.setViewportSize(size),
    openFile: (selector, name, bytes) =>
      page.setInputFiles(selector, { name, mimeType: "text/plain", buffer: Buffer.from(bytes) }),
    async download(selector) {
      const [download] = await Promise.all([page.waitForEvent("download"), page.click(selector)]);
      return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
    },
    async installability() {
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      const { errors } = await cdp.send("Page.getAppManifest");
      await cdp.detach();
      return [...installabilityErrors.map((error) => JSON.stringify(error)), ...errors.map((error) => error.message)];
    },
    problems: log.problems,
    requests: log.requests,
    close: () => page.close(),
  };
}

/** A context of the interface on Playwright's `context`, with the routes
    and init scripts of `options`; `closing` is done after it closes.
    @param {PlaywrightContext} context  @param {ContextOptions} [options]
    @returns {Promise<Context>} */
async function driverContext(context, { initScripts = [], routes = [] } = {}, closing = async () => {}) {
  for (const script of initScripts) {
    await context.addInitScript(typeof script === "string" ? { content: script } : script);
  }
  for (const { url, delay, ...answer } of routes) {
    await context.route(url, async (route) => {
      if (delay === undefined) return route.fulfill(answer);
      await new Promise((resolve) => setTimeout(resolve, delay));
      return route.continue();
    });
  }
  return {
    newPage: async () => driverPage(context, await context.newPage()),
    close: async () => {
      await context.close();
      await closing();
    },
  };
}

/** Starts Chromium: a browser of the interface in engines.mjs.
    @param {LaunchOptions} [options]  @returns {Promise<Browser>} */
export async function launch(options = {}) {
  const browser = await chromium.launch(launchOptions(options));
  return {
    name: "chromium",
    newContext: async (settings = {}) => driverContext(
      await browser.newContext(contextOptions({ language: options.language, ...settings })), settings),
    // Chromium installs no page from an incognito profile, as a person's is not.
    async newProfile(settings = {}) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), "igra-chromium-"));
      const context = await chromium.launchPersistentContext(profile,
        { ...launchOptions(options), ...contextOptions({ language: options.language, ...settings }) });
      return driverContext(context, settings, async () => fs.rmSync(profile, { recursive: true, force: true }));
    },
    close: () => browser.close(),
  };
}
