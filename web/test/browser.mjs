// SPDX-License-Identifier: BSD-2-Clause
// The page in a real browser, for the page's tests and its benchmark: the
// page's own server (web/serve.py) on 127.0.0.1, and Debian's Chromium
// (/usr/bin/chromium) headless through playwright-core, which is looked for
// in build/web-tests (make test-web installs it there).
import { spawn } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

/** The top of the source tree. */
export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(path.join(top, "build/web-tests/"));
const { chromium } = require("playwright-core");

/** Serves `folder` with web/serve.py on a free port of 127.0.0.1, under the
    site folder `under` when given.  Resolves to the server's `origin`, the
    page's address `url`, `stderr()` (what the server wrote there) and
    `close()`, which stops it. */
export async function serve(folder, { under = "" } = {}) {
  const args = [path.join(top, "web/serve.py"), "--port", "0", "--under", under, folder];
  const server = spawn("python3", args, { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  server.stderr.setEncoding("utf8").on("data", (text) => { stderr += text; });
  const ended = new Promise((resolve) => server.once("exit", resolve));
  // A test that stops half-way leaves no server behind.
  const stop = () => server.kill();
  process.once("exit", stop);
  ended.then(() => process.off("exit", stop));
  const [line] = await Promise.race([
    once(readline.createInterface({ input: server.stdout }), "line"),
    ended.then(() => { throw new Error(`web/serve.py did not start: ${stderr}`); }),
  ]);
  const url = line.match(/ on (http:\/\/\S+)$/)[1];
  return {
    origin: new URL(url).origin,
    url,
    stderr: () => stderr,
    close: async () => {
      server.kill();
      await ended;
    },
  };
}

/** How Chromium is started.  The flags keep it off the network it would call. */
const LAUNCH = {
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
};

/** Serves `folder` and starts the browser; `close` ends both.  Each
    `browser.newContext()` is a new empty profile (its own storage, cache and
    service workers), an incognito one. */
export async function openBrowser(folder) {
  const server = await serve(folder);
  const { origin } = server;
  const browser = await chromium.launch(LAUNCH);
  const close = async () => {
    await browser.close();
    await server.close();
  };
  return { origin, browser, close };
}

/** A second browser on a new empty profile that is not incognito, as a
    person's is (Chromium installs no page from an incognito one): resolves
    to its one `context`, and `close`, which ends it and removes the profile. */
export async function openProfile() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "igra-chromium-"));
  const context = await chromium.launchPersistentContext(profile, LAUNCH);
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

/** Waits until the game waits for a line or has ended. */
export async function settled(page) {
  await page.waitForFunction(() => ["waiting", "ended"].includes(document.body.dataset.state));
}
