// SPDX-License-Identifier: BSD-2-Clause
// Starts what the first game needs as soon as the page runs, side by side:
// the game's module (igra.wasm), compiled as it downloads, and the first
// game's Web Worker (worker.mjs), which starts up and loads its own modules
// meanwhile.  A game's worker is handed the one compiled module with its
// first message (messages.mjs) once the page takes the worker (so that the
// page listens before the game can say anything): the module, or why there
// is none, which the worker reports as the game's failure.  No game fetches
// or compiles the module again, but where the browser refuses to post a
// compiled module (some Safari releases throw DataCloneError): the worker
// is then told to compile the module itself.
import { compileGame } from "./game_module.mjs";
import { tellWorker, TO_WORKER, why } from "./messages.mjs";

const compiled = compileGame();

const startWorker = () => new Worker(new URL("worker.mjs", import.meta.url), { type: "module" });

/** The first game's worker, until a game takes it.  One that fails before
    that (its script could not be had) is dropped: the game then starts
    another, whose failure the page hears.
    @type {Worker | null} */
let first = startWorker();
first.addEventListener("error", ({ target }) => {
  if (first === target) first = null;
}, { once: true });

/** Ends the page's start: called when a second game begins.  @type {() => void} */
let started = () => {};
/** Resolves once the first game's worker has said anything (written, waited,
    ended or failed) or failed to start, or a second game has begun: the
    page's start is over. */
export const firstGameStarted = new Promise((resolve) => {
  started = () => resolve(undefined);
  first?.addEventListener("message", resolve, { once: true });
  first?.addEventListener("error", resolve, { once: true });
});

/** A worker for a new game, its module on the way: the one started with the
    page for the first game, a new one for every later game.  Listen to it
    before the running script yields. */
export function gameWorker() {
  let worker = first;
  first = null;
  if (!worker) {
    started();
    worker = startWorker();
  }
  const taken = worker;
  compiled.then((module) => {
    try {
      tellWorker(taken, { kind: TO_WORKER.MODULE, module });
    } catch {
      tellWorker(taken, { kind: TO_WORKER.COMPILE });
    }
  }, (error) => tellWorker(taken, { kind: TO_WORKER.NO_MODULE, why: why(error) }));
  return worker;
}
