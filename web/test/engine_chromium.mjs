// SPDX-License-Identifier: BSD-2-Clause
// The Chromium driver of engines.mjs: Debian's Chromium (/usr/bin/chromium)
// through playwright-core.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { pageLog, testPackage, watchEvents } from "./engines.mjs";

const { chromium } = testPackage("playwright-core");

/** Chromium's options for Playwright, from the options of engines.mjs's
    launch.  The flags keep it off the network it would call. */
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
    own Browser, for what only Chromium measures (the page's benchmark). */
export const launchPlaywright = (options) => chromium.launch(launchOptions(options));

/** Playwright's options of a context, from those of engines.mjs. */
function contextOptions({ viewport = { width: 1024, height: 768 }, language, touch, forcedColors, colorScheme }) {
  return {
    viewport,
    ...(language ? { locale: language } : {}),
    ...(touch ? { hasTouch: true, isMobile: true, deviceScaleFactor: 3 } : {}),
    ...(forcedColors ? { forcedColors } : {}),
    ...(colorScheme ? { colorScheme } : {}),
  };
}

/** A page of the interface in engines.mjs on Playwright's `page`. */
function driverPage(context, page) {
  const log = watchEvents(page, pageLog());
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitFor: (fn, arg) => page.waitForFunction(fn, arg),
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
    and init scripts of `options`; `closing` is done after it closes. */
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

/** Starts Chromium: a browser of the interface in engines.mjs. */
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
