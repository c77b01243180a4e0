// SPDX-License-Identifier: BSD-2-Clause
// The page's service worker: keeps every file of one build of the page in
// one cache and answers the page's requests for them from it, so that a
// second visit plays without a network.
//
// The build (web/build_offline.py) writes BUILD below: a version derived
// from the contents of the page's files, and each file's path (relative to
// this script, which sits beside index.html) with its SHA-256.  A build is
// only ever taken whole: installing fetches every file afresh and checks
// each against its hash (a site caught half-way through an upload, or a
// stale copy on the way, fails the install and leaves the build in force
// untouched), and a file missing from the cache is fetched only if it is
// the same build's file.
//
// A new build never replaces the old one under an open page: there is no
// skipWaiting() and no clients.claim().  A page keeps the files of the
// build it was loaded with for as long as it is open (it loads the Web
// Worker again for every new game), so the new build waits,
// installed, until no page of the old one is open, and the next visit takes
// it.  For the same reason the first visit stays a plain network page: the
// worker controls the pages loaded after it.
/** The build, as web/build_offline.py writes it (in place of null below).
    @typedef {{version: string, files: {path: string, sha256: string}[]}} Build */
const BUILD = /** @type {Build | null} */ (null);

// The functions below are constants, not declarations, which in a classic
// script would become properties of the worker's global scope.
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
const PREFIX = `igra ${worker.registration.scope} `;
const CACHE = `${PREFIX}${BUILD?.version}`;
const INDEX = "index.html";

/** The absolute address of each file, and of the folder (the page itself). */
const FILES = new Map((BUILD?.files ?? []).map((file) => [new URL(file.path, worker.location.href).href, file]));
const FOLDER = new URL("./", worker.location.href).href;

/** @param {ArrayBuffer} buffer */
const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");

/** The file from the network, bypassing the HTTP cache, as a response to
    keep; throws unless it is this build's file.
    @param {{path: string, sha256: string}} file */
const fetchChecked = async (file) => {
  const response = await fetch(new Request(file.path, { cache: "reload" }));
  if (!response.ok) throw new Error(`${file.path}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== file.sha256) {
    throw new Error(`${file.path}: not the file of build ${BUILD?.version}`);
  }
  const type = response.headers.get("Content-Type");
  return () => new Response(bytes, { headers: type ? { "Content-Type": type } : {} });
};

/** Fills this build's cache with every file, or leaves no cache of it. */
const precache = async () => {
  if (!BUILD) throw new Error("not a built page: run web/build_offline.py on its folder");
  const { files } = BUILD;
  const makers = await Promise.all(files.map(fetchChecked));
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(files.map((file, i) => cache.put(file.path, makers[i]())));
    const index = files.findIndex((file) => file.path === INDEX);
    if (index >= 0) await cache.put(FOLDER, makers[index]());
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
};

/** Deletes the caches of this page's other builds (and only of this page:
    the same site may hold it in another folder too). */
const dropOtherBuilds = async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  }
};

/** The file from this build's cache, else from the network if it is still
    this build's file (then kept again), else a network error.
    @param {string} key  @param {{path: string, sha256: string}} file */
const answer = async (key, file) => {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(key);
  if (kept) return kept;
  const make = await fetchChecked(file);
  await cache.put(key, make());
  return make();
};

worker.addEventListener("install", (event) => event.waitUntil(precache()));
worker.addEventListener("activate", (event) => event.waitUntil(dropOtherBuilds()));

worker.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET") return;
  // The page itself at any query, and each file of the page exactly.
  const url = new URL(request.url);
  url.hash = "";
  if (request.mode === "navigate") url.search = "";
  const file = FILES.get(url.href === FOLDER ? new URL(INDEX, FOLDER).href : url.href);
  if (file) event.respondWith(answer(url.href, file));
  // Anything else goes to the network as usual.
});
