// SPDX-License-Identifier: BSD-2-Clause
// The page in a real browser, for the page's test and its benchmark: a small
// static server for a built page on 127.0.0.1, and Debian's Chromium
// (/usr/bin/chromium) headless through playwright-core, which is looked for
// in build/web-tests (make test-web installs it there).
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

/** The top of the source tree. */
export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(path.join(top, "build/web-tests/"));
const { chromium } = require("playwright-core");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
};

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://x/").pathname.replace(/\/$/, "/index.html");
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

/** Serves `folder` and starts the browser in a new empty profile; `close`
    ends both.  The flags keep Chromium off the network it would call. */
export async function openBrowser(folder) {
  const server = await serve(folder);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "igra-chromium-"));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const close = async () => {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { origin, browser, close };
}

/** Waits until the game waits for a line or has ended. */
export async function settled(page) {
  await page.waitForFunction(() => ["waiting", "ended"].includes(document.body.dataset.state));
}
