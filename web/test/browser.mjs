// SPDX-License-Identifier: BSD-2-Clause
// The page in a real browser, for the page's tests and its benchmark: the
// page's own server (web/serve.py) on 127.0.0.1, and a browser engine
// (engines.mjs) to play it in.
import { spawn } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import readline from "node:readline";

import { top } from "./models.mjs";

/** @typedef {import("./engines.mjs").Page} Page */
/** @typedef {import("./engines.mjs").LaunchOptions} LaunchOptions */
/** @typedef {import("./engines.mjs").EngineName} EngineName */

/** Serves `folder` with web/serve.py on a free port of 127.0.0.1, under the
    site folder `under` when given.  Resolves to the server's `origin`, the
    page's address `url`, `stderr()` (what the server wrote there),
    `errors()` (the requests it answered with an HTTP error since it was
    last asked, each a line) and `close()`, which stops it.
    @param {string} folder  @param {{under?: string}} [options] */
export async function serve(folder, { under = "" } = {}) {
  const args = [path.join(top, "web/serve.py"), "--port", "0", "--under", under, folder];
  const server = spawn("python3", args, { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  server.stderr.setEncoding("utf8").on("data", (text) => { stderr += text; });
  /** @type {Promise<void>} */
  const ended = new Promise((resolve) => server.once("exit", () => resolve()));
  // A test that stops half-way leaves no server behind.
  const stop = () => server.kill();
  process.once("exit", stop);
  ended.then(() => process.off("exit", stop));
  const lines = readline.createInterface({ input: server.stdout });
  const [line] = await Promise.race([
    once(lines, "line"),
    ended.then(() => { throw new Error(`web/serve.py did not start: ${stderr}`); }),
  ]);
  const url = String(line).match(/ on (http:\/\/\S+)$/)?.[1];
  if (!url) throw new Error(`web/serve.py said where it serves in an unknown way: ${line}`);
  /** @type {string[]} */
  let errors = [];
  lines.on("line", (answered) => errors.push(answered));
  return {
    origin: new URL(url).origin,
    url,
    stderr: () => stderr,
    errors: () => {
      const told = errors;
      errors = [];
      return told;
    },
    close: async () => {
      server.kill();
      await ended;
    },
  };
}

/** Serves `folder` and starts the engine `engine` (engines.mjs) with
    `options`; resolves to the server's `origin`, the `server`, the
    `browser` and `close`, which ends both.
    @param {string} folder  @param {EngineName} [engine]  @param {LaunchOptions} [options] */
export async function openBrowser(folder, engine = "chromium", options = {}) {
  const server = await serve(folder);
  const { launch } = await import("./engines.mjs");
  const browser = await launch(engine, options);
  const close = async () => {
    await browser.close();
    await server.close();
  };
  return { origin: server.origin, server, browser, close };
}

/** Waits until the game waits for a line or has ended: in a page of
    engines.mjs, or in Playwright's own (the benchmark's).
    @param {Page | import("playwright-core").Page} page */
export async function settled(page) {
  const until = () => ["waiting", "ended"].includes(document.body.dataset.state ?? "");
  await ("waitFor" in page ? page.waitFor(until) : page.waitForFunction(until));
}
