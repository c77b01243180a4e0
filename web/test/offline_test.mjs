// SPDX-License-Identifier: BSD-2-Clause
// The page offline and installable, in a browser engine (engines.mjs:
// Chromium by default): a second visit plays with the server stopped,
// Chromium finds the page installable, a new build is taken whole on a
// later visit and a broken one not at all, the page works from a
// sub-folder of a site, and web/serve.py gives every file its type:
//
//   node web/test/offline_test.mjs [--engine NAME] build/web
//
// Each case visits the page in a browser context of its own (an empty
// profile; not incognito where installability is checked, as Chromium
// installs nothing from an incognito one), most on a server of their own.
// Any console error, page error, failed request or request off 127.0.0.1
// fails the test.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { openBrowser, serve, settled } from "./browser.mjs";
import { able, chosenEngine } from "./engines.mjs";
import { shownBefore, top, typedGame } from "./models.mjs";
import { needs, pageKit, shownText } from "./page_kit.mjs";

/** @typedef {import("./engines.mjs").Page} Page */

const { name: engine, rest: args } = chosenEngine();
const folder = path.resolve(args[0] ?? path.join(top, "build/web"));

const { origin, server: mainServer, browser, close } = await openBrowser(folder, engine);
// Every server of these tests listens on 127.0.0.1, each on its own port.
const { check, equal, openPage, play, run } = pageKit("http://127.0.0.1:", engine, mainServer);

/** What to remove when the test ends, however its cases end.
    @type {(() => void | Promise<void>)[]} */
const leftovers = [];

/** A new empty folder in the system's temporary folder.
    @param {string} prefix */
function tempFolder(prefix) {
  const made = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  leftovers.push(() => fs.rmSync(made, { recursive: true, force: true }));
  return made;
}

/** A browser on a profile that is not incognito, closed at the end. */
async function profile() {
  const context = await able(browser.newProfile, "installability")();
  leftovers.push(context.close);
  return context;
}

/** Waits until the page's service worker is installed and activated.
    @param {Page} page */
async function activated(page) {
  await page.evaluate(async () => {
    const active = /** @type {ServiceWorker} */ ((await navigator.serviceWorker.ready).active);
    if (active.state === "activated") return;
    /** @type {Promise<void>} */
    const activating = new Promise((resolve) => {
      active.addEventListener("statechange", () => { if (active.state === "activated") resolve(); });
    });
    await activating;
  });
}

/** Whether the page was loaded through the service worker.
    @param {Page} page */
const controlled = (page) => page.evaluate(() => navigator.serviceWorker.controller !== null);

/** Waits for the update check that a visit makes to end: a new build's
    service worker, if any, has then installed or failed to.
    @param {Page} page */
async function updateChecked(page) {
  await page.evaluate(async () => {
    const registration = /** @type {ServiceWorkerRegistration} */ (await navigator.serviceWorker.getRegistration());
    const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
    for (let i = 0; i < 40 && !registration.installing && !registration.waiting; i++) await pause();
    while (registration.installing) await pause();
  });
}

/** The version the build script wrote into the service worker of `where`.
    @param {string} where */
function versionOf(where) {
  return fs.readFileSync(path.join(where, "service-worker.js"), "utf8").match(/"version":"(\w+)"/)?.[1] ?? "";
}

/** The types that browsers require of the page's kinds of file (module
    scripts and service workers, style sheets under nosniff, streamed
    WebAssembly, the manifest, images).
    @type {Record<string, string>} */
const REQUIRED_TYPES = {
  ".html": "text/html",
  ".css": "text/css",
  ".mjs": "text/javascript",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

const cases = {
  async "a second visit plays with the server stopped, and so does a reload"() {
    const server = await serve(folder);
    const context = await browser.newContext();
    const first = await openPage(browser, { context, url: server.url });
    await activated(first.page);
    await first.page.close();
    await server.close();
    const { page } = await openPage(browser, { context, url: server.url });
    check(await controlled(page), "offline: the service worker answers the page");
    const game = typedGame("lose-door");
    const shown = await play(page, game, "offline");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "offline: the whole game");
    await page.reload();
    await page.waitFor(() => document.body.dataset.state === "waiting");
    equal(await shownText(page), shownBefore(game, 0), "offline reload: a new game at its first prompt");
    await context.close();
  },

  "Chromium finds the page installable, in a sub-folder too; its colours and icons fit": needs(["installability", "colorScheme"], async () => {
    const context = await profile();
    const { page } = await openPage(browser, { context, url: `${origin}/` });
    await activated(page);
    await page.reload();
    for (const error of await able(page.installability, "installability")()) check(false, `installability: ${error}`);
    const sub = await serve(folder, { under: "games/igra" });
    const inSub = await openPage(browser, { context, url: sub.url });
    await activated(inSub.page);
    await inSub.page.reload();
    for (const error of await able(inSub.page.installability, "installability")()) {
      check(false, `sub-folder installability: ${error}`);
    }
    await sub.close();
    // The browser's frame takes the page's own background, light and dark.
    const manifest = await (await fetch(`${origin}/manifest.webmanifest`)).json();
    for (const colorScheme of /** @type {const} */ (["light", "dark"])) {
      const { page: seen, context: scheme } = await openPage(browser, { options: { colorScheme }, url: `${origin}/` });
      const [background, theme] = await seen.evaluate(() => {
        const meta = [.../** @type {NodeListOf<HTMLMetaElement>} */ (document.querySelectorAll('meta[name="theme-color"]'))]
          .filter((node) => matchMedia(node.media).matches);
        const probe = document.createElement("i");
        probe.style.color = meta.length === 1 ? meta[0].content : "transparent";
        document.body.append(probe);
        const colours = [getComputedStyle(document.body).backgroundColor, getComputedStyle(probe).color];
        probe.remove();
        return colours;
      });
      await scheme.close();
      equal(theme, background, `the ${colorScheme} theme colour is the page's background`);
      if (colorScheme === "light") {
        for (const key of ["theme_color", "background_color"]) {
          const rgb = String(manifest[key]).match(/^#(..)(..)(..)$/)?.slice(1).map((hex) => parseInt(hex, 16)) ?? [];
          equal(`rgb(${rgb.join(", ")})`, background, `the manifest's ${key} is the light background`);
        }
      }
    }
    // A maskable icon's drawing must stay in the middle circle of 80 % of
    // its width, which every mask shows; outside it only the background.
    /** @type {{src: string, sizes: string, purpose?: string}[]} */
    const icons = manifest.icons;
    for (const icon of icons.filter((entry) => entry.purpose === "maskable")) {
      const outcome = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const drawing = /** @type {OffscreenCanvasRenderingContext2D} */ (canvas.getContext("2d"));
        drawing.drawImage(bitmap, 0, 0);
        const { data, width, height } = drawing.getImageData(0, 0, bitmap.width, bitmap.height);
        const at = (/** @type {number} */ x, /** @type {number} */ y) => data.slice(4 * (y * width + x), 4 * (y * width + x) + 4).join(",");
        const corner = at(0, 0);
        let outside = 0;
        let drawn = 0;
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) {
            const far = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > 0.4 * width;
            if (at(x, y) !== corner) (far ? outside++ : drawn++);
          }
        }
        return { size: `${width}x${height}`, outside, drawn, opaque: corner.endsWith(",255") };
      }, icon.src);
      equal(outcome.size, icon.sizes, `${icon.src}: its size`);
      check(outcome.opaque && outcome.outside === 0 && outcome.drawn > 0,
        `${icon.src}: an opaque background with the drawing inside the safe zone ${JSON.stringify(outcome)}`);
    }
    await context.close();
  }),

  async "where the service worker is refused, the page plays and throws or logs nothing"() {
    // A host that serves every file but the service worker.
    const copy = tempFolder("igra-refused-");
    fs.cpSync(folder, copy, { recursive: true });
    fs.rmSync(path.join(copy, "service-worker.js"));
    const server = await serve(copy);
    const context = await browser.newContext();
    // Not watched: the browser's own report of the refused script is no
    // fault of the page's.
    const page = await context.newPage();
    await page.goto(server.url);
    await settled(page);
    const game = typedGame("lose-wizard");
    const shown = await play(page, game, "refused");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "refused: the whole game");
    check(await page.evaluate(async () => await navigator.serviceWorker.getRegistration() === undefined),
      "refused: no service worker registered");
    const refusal = /^(HTTP 404: \S+\/service-worker\.js|console: A bad HTTP response code \(404\).*)$/;
    const logged = (await page.problems()).filter((problem) => !refusal.test(problem));
    check(logged.length === 0, `refused: ${logged.join("; ")}`);
    await context.close();
    await server.close();
  },

  async "a new build is taken whole once no page of the old is open; a half-uploaded one never"() {
    const copy = tempFolder("igra-build-");
    fs.cpSync(folder, copy, { recursive: true });
    const server = await serve(copy);
    const context = await browser.newContext();
    // The build a page was loaded from, as its document and its style sheet
    // say, and the build of the style sheet it would load now.
    const builds = (/** @type {Page} */ page) => page.evaluate(async () => [
      document.querySelector('meta[name="test-build"]')?.getAttribute("content") ?? "1",
      getComputedStyle(document.documentElement).getPropertyValue("--test-build").trim() || "1",
      (await (await fetch("style.css")).text()).includes("--test-build: 2") ? "2" : "1",
    ]);
    const visit = async (/** @type {string} */ what) => {
      const { page } = await openPage(browser, { context, url: server.url });
      const [document, style, again] = await builds(page);
      equal(`${style} ${again}`, `${document} ${document}`,
        `${what}: the style sheets are of the document's build`);
      check(await controlled(page), `${what}: the service worker answers the page`);
      await updateChecked(page);
      await page.close();
      return document;
    };
    const first = await openPage(browser, { context, url: server.url });
    await activated(first.page);
    await first.page.close();
    const oldVersion = versionOf(copy);
    // A page of the old build that stays open while the new one arrives.
    const { page: before } = await openPage(browser, { context, url: server.url });

    const index = path.join(copy, "index.html");
    const style = path.join(copy, "style.css");
    const oldStyle = fs.readFileSync(style);
    const marked = fs.readFileSync(index, "utf8")
      .replace("<head>", '<head>\n<meta name="test-build" content="2">');
    fs.writeFileSync(index, marked);
    fs.appendFileSync(style, ":root { --test-build: 2; }\n");
    execFileSync("python3", [path.join(top, "web/build_offline.py"), copy], { stdio: "ignore" });
    const newVersion = versionOf(copy);
    check(newVersion !== oldVersion, "the build script gives the changed page a new version");
    // Half-way through the upload: the old style sheet is still there.
    const newStyle = fs.readFileSync(style);
    fs.writeFileSync(style, oldStyle);
    await before.close();
    for (let i = 1; i <= 3; i++) {
      equal(await visit(`half-uploaded, visit ${i}`), "1", `half-uploaded, visit ${i}: the old build`);
    }

    fs.writeFileSync(style, newStyle);
    const { page: stays } = await openPage(browser, { context, url: server.url });
    for (let i = 1; i <= 3; i++) {
      const what = `uploaded, the old page open, visit ${i}`;
      equal(await visit(what), "1", `${what}: the old build`);
    }
    check(await stays.evaluate(async () => {
      const registration = /** @type {ServiceWorkerRegistration} */ (await navigator.serviceWorker.getRegistration());
      const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
      for (let i = 0; i < 200 && !registration.waiting; i++) await pause();
      return registration.waiting !== null;
    }), "the new build waits, installed");
    equal((await builds(stays)).join(" "), "1 1 1", "the open page still gets its own build's files");
    await stays.close();
    const seen = [];
    for (let i = 1; i <= 6 && seen.at(-1) !== "2"; i++) seen.push(await visit(`uploaded, visit ${i}`));
    equal(seen.at(-1) ?? "", "2", `the new build is in force after ${seen.length} visits (${seen.join(", ")})`);

    const { page } = await openPage(browser, { context, url: server.url });
    const kept = await page.evaluate(() => caches.keys());
    equal(JSON.stringify(kept), JSON.stringify([`igra ${server.url} ${newVersion}`]),
      "only the new build's files are kept");
    await context.close();
    await server.close();
  },

  async "from a sub-folder of a site: every request stays in it, offline too"() {
    const server = await serve(folder, { under: "games/igra" });
    const context = await browser.newContext();
    /** @type {string[]} */
    const outside = [];
    const notInside = async (/** @type {Page} */ page) => {
      outside.push(...(await page.requests()).filter((url) => !url.startsWith(server.url)));
    };
    const first = await openPage(browser, { context, url: server.url });
    const game = typedGame("lose-dragon-fight");
    const shown = await play(first.page, game, "sub-folder");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "sub-folder: the whole game");
    await activated(first.page);
    equal(await first.page.evaluate(async () => (await navigator.serviceWorker.ready).scope), server.url,
      "sub-folder: the service worker's scope");
    await notInside(first.page);
    await first.page.close();
    const { page } = await openPage(browser, { context, url: server.url });
    const app = await page.evaluate(async () => {
      const link = /** @type {HTMLLinkElement} */ (document.querySelector('link[rel="manifest"]')).href;
      const manifest = await (await fetch(link)).json();
      return ["start_url", "scope", "id"].map((key) => new URL(manifest[key], link).href);
    });
    equal(JSON.stringify(app), JSON.stringify([server.url, server.url, server.url]),
      "sub-folder: the manifest's start, scope and id");
    await server.close();
    await page.reload();
    await page.waitFor(() => document.body.dataset.state === "waiting");
    equal(await shownText(page), shownBefore(game, 0), "sub-folder offline: the first prompt");
    await notInside(page);
    check(outside.length === 0, `sub-folder: requests outside it: ${outside.join(" ")}`);
    await context.close();
  },

  async "web/serve.py: every file with its type, nothing else, nothing logged"() {
    const server = await serve(folder, { under: "igra" });
    for (const name of fs.readdirSync(folder)) {
      const response = await fetch(`${server.url}${name}`);
      const want = REQUIRED_TYPES[path.extname(name)];
      const type = response.headers.get("Content-Type") ?? "";
      check(response.status === 200 && want && type.split(";")[0] === want,
        `${name}: HTTP ${response.status}, ${type} (a browser needs ${want ?? "a known type"})`);
      equal(response.headers.get("X-Content-Type-Options") ?? "", "nosniff", `${name}: no sniffing`);
      await response.arrayBuffer();
    }
    const redirect = await fetch(server.url.replace(/\/$/, ""), { redirect: "manual" });
    equal(`${redirect.status} ${redirect.headers.get("Location")}`, "301 /igra/",
      "the folder without its slash");
    await server.close();

    // Directories, unknown types, hidden files and paths out of the folder.
    const site = tempFolder("igra-site-");
    fs.mkdirSync(path.join(site, "page/sub"), { recursive: true });
    const names = ["page/index.html", "page/sub/a.css", "page/notes.txt", "page/.hidden.css", "secret.css"];
    for (const name of names) fs.writeFileSync(path.join(site, name), "x");
    const other = await serve(path.join(site, "page"));
    /** @type {Record<string, number>} */
    const statuses = {};
    for (const name of ["", "sub/a.css", "sub/", "sub", "notes.txt", ".hidden.css", "%2e%2e/secret.css",
      "sub/%2e%2e/%2e%2e/secret.css", "index.html/", "no.css", "a%00.css", "%ff.css"]) {
      statuses[name] = (await fetch(`${other.url}${name}`)).status;
    }
    equal(JSON.stringify(statuses), JSON.stringify({
      "": 200, "sub/a.css": 200, "sub/": 404, sub: 404, "notes.txt": 404, ".hidden.css": 404,
      "%2e%2e/secret.css": 404, "sub/%2e%2e/%2e%2e/secret.css": 404, "index.html/": 404, "no.css": 404,
      "a%00.css": 404, "%ff.css": 404,
    }), "only the folder's files of known types");
    await other.close();
    equal(server.stderr() + other.stderr(), "", "web/serve.py wrote nothing to standard error");
  },
};

await run(cases, async () => {
  await close();
  for (const remove of leftovers) await remove();
});
