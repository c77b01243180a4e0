// SPDX-License-Identifier: BSD-2-Clause
// Registers the page's service worker (service-worker.js, beside this
// module), which keeps the page's files so that later visits play without a
// network.  It registers once the page has loaded and the first game has
// started, so that starting the service worker and fetching the files to
// keep do not slow the first game's start.  Where a browser cannot (no
// service workers, a page opened from a file, storage refused), the page
// plays as before: nothing is thrown and nothing is logged.
import { firstGameStarted } from "./game_loader.mjs";

try {
  if (document.readyState !== "complete") {
    await new Promise((resolve) => window.addEventListener("load", resolve, { once: true }));
  }
  await firstGameStarted;
  await navigator.serviceWorker?.register(new URL("service-worker.js", import.meta.url));
} catch {
  // Offline play is a bonus: without it the page works from the network.
}
