// SPDX-License-Identifier: BSD-2-Clause
// The messages between the page and a game's Web Worker (worker.mjs): each
// names its kind, one of those below, and carries what that kind says.
// The page's side (page.mjs, and game_loader.mjs for the first message)
// and the worker's import them from here.
//
// What the page sends is a list of "sends", numbered from 0 in the order
// they arrive at the worker: a typed line with its LF (echoed) or a piece
// of an opened file (not echoed).

/** The kinds of message the page sends to a game's worker. */
export const TO_WORKER = Object.freeze({
  /** The first message: the game's module, compiled (`module`). */
  MODULE: "module",
  /** The first message, where the browser would not post the compiled
      module: the worker compiles it itself. */
  COMPILE: "compile",
  /** The first message, where there is no module: `why`. */
  NO_MODULE: "no-module",
  /** A send: its `bytes`, and whether it is a typed line (`echo`). */
  SEND: "send",
  /** Asks for the transcript. */
  ASK_TRANSCRIPT: "ask-transcript",
});

/** The kinds of message a game's worker sends to the page. */
export const TO_PAGE = Object.freeze({
  /** Bytes the game wrote (`bytes`). */
  OUTPUT: "output",
  /** The game starts to read send number `send`, a typed line. */
  READS_LINE: "reads-line",
  /** A read waits: the `sends` that have arrived are all read; `awaited`
      is what the game reads for ("name", "pause" or "number"), or null. */
  WAITING: "waiting",
  /** The game ended with exit status `status`. */
  ENDED: "ended",
  /** The game could not run on (a trap) or start (no module): `why`. */
  FAILED: "failed",
  /** Every byte the game wrote so far, as the Blob `transcript`. */
  TRANSCRIPT: "transcript",
});

/**
 * A message to a game's worker.
 * @typedef {{kind: typeof TO_WORKER.MODULE, module: WebAssembly.Module}
 *   | {kind: typeof TO_WORKER.COMPILE}
 *   | {kind: typeof TO_WORKER.NO_MODULE, why: string}
 *   | {kind: typeof TO_WORKER.SEND, bytes: Uint8Array, echo: boolean}
 *   | {kind: typeof TO_WORKER.ASK_TRANSCRIPT}} ToWorker
 */

/**
 * A message to the page.
 * @typedef {{kind: typeof TO_PAGE.OUTPUT, bytes: Uint8Array}
 *   | {kind: typeof TO_PAGE.READS_LINE, send: number}
 *   | {kind: typeof TO_PAGE.WAITING, awaited: string | null, sends: number}
 *   | {kind: typeof TO_PAGE.ENDED, status: number}
 *   | {kind: typeof TO_PAGE.FAILED, why: string}
 *   | {kind: typeof TO_PAGE.TRANSCRIPT, transcript: Blob}} ToPage
 */

/** Posts `message` to a game's worker.
    @param {Worker} worker  @param {ToWorker} message */
export function tellWorker(worker, message) {
  worker.postMessage(message);
}

/** Why something failed, as a message carries it: an error's message, or
    what was thrown.
    @param {unknown} error */
export function why(error) {
  return String(/** @type {{message?: unknown} | null | undefined} */ (error)?.message ?? error);
}
