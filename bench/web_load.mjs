// SPDX-License-Identifier: BSD-2-Clause
// The page's own figures: how long headless Chromium takes from navigation
// to the game waiting for the name (median of RUNS loads, each in a fresh
// page), and the size of the module it loads, plain and gzipped.  A
// benchmark, not a test: it checks no limit.
//
//   node bench/web_load.mjs [--write] [build/web] [RUNS]   (after make test-web)
//
// --write records the figures in bench/RESULTS-web.md.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import { openBrowser, settled, top } from "../web/test/browser.mjs";

const args = process.argv.slice(2);
const write = args[0] === "--write";
if (write) args.shift();
const folder = path.resolve(args[0] ?? path.join(top, "build/web"));
const runs = Number(args[1] ?? 15);

const { origin, browser, close } = await openBrowser(folder);
const times = [];
for (let i = 0; i < runs; i++) {
  const page = await browser.newPage();
  const begun = performance.now();
  await page.goto(`${origin}/`);
  await settled(page);
  times.push(performance.now() - begun);
  await page.close();
}
await close();

times.sort((a, b) => a - b);
const wasm = fs.readFileSync(path.join(folder, "igra.wasm"));
const gzipped = zlib.gzipSync(wasm, { level: 9 }).length;
const lines = [
  `- load to prompt in headless Chromium: median ${times[Math.floor(runs / 2)].toFixed(0)} ms, ` +
    `fastest ${times[0].toFixed(0)} ms, slowest ${times[runs - 1].toFixed(0)} ms (${runs} loads)`,
  `- igra.wasm as the page loads it (asyncified, no debug sections): ${wasm.length} bytes, ` +
    `${gzipped} gzipped`,
];
console.log(lines.join("\n"));
if (write) {
  const machine = `${os.cpus()[0]?.model ?? "unknown"}, ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}`;
  fs.writeFileSync(path.join(top, "bench/RESULTS-web.md"),
    `# The web page\n\n\`make bench-web\` (bench/web_load.mjs) on ${machine}:\n\n${lines.join("\n")}\n`);
}
