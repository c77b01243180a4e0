// SPDX-License-Identifier: BSD-2-Clause
// Runs the game in a Web Worker through the project's WASI host.  The
// module is asyncified: a read with nothing left to give returns a
// Promise, and the game sleeps until the page sends more.
//
// The game reads the page's sends (messages.mjs) in order; one read never
// takes bytes from two sends, so the page can show a typed line exactly
// where the game starts to read it, and a game replayed from the same sends
// reads them at the same places.
//
// The worker also keeps everything the game writes, for the saved
// transcript: a long game's output then costs the page nothing to keep.
// It stays after the game's end until the page starts another.
import { ByteLog } from "./byte_log.mjs";
import { compileGame } from "./game_module.mjs";
import { TO_PAGE, TO_WORKER, why } from "./messages.mjs";
import { WasiHost } from "./wasi.mjs";

/** @typedef {import("./messages.mjs").ToPage} ToPage */
/** @typedef {import("./messages.mjs").ToWorker} ToWorker */

/** Posts `message` to the page, handing it the buffers of `transfer`.
    @param {ToPage} message  @param {Transferable[]} [transfer] */
function tell(message, transfer = []) {
  postMessage(message, transfer);
}

const transcript = new ByteLog();

/** The sends not yet started.
    @type {{bytes: Uint8Array, echo: boolean, number: number}[]} */
const queue = [];
/** What is left of the send being read.  @type {Uint8Array} */
let current = new Uint8Array(0);
let started = 0;      // how many sends have arrived
/** Resolves the waiting read.  @type {(() => void) | null} */
let wake = null;

/** @param {Uint8Array} bytes */
function take(bytes) {
  const next = current.length === 0 ? queue.shift() : undefined;
  if (next) {
    if (next.echo) tell({ kind: TO_PAGE.READS_LINE, send: next.number });
    current = next.bytes;
  }
  const count = Math.min(bytes.length, current.length);
  bytes.set(current.subarray(0, count));
  current = current.subarray(count);
  return count;
}

/** @param {Uint8Array} bytes  @param {string | null} awaited
    @returns {number | Promise<number>} */
function read(bytes, awaited) {
  if (current.length > 0 || queue.length > 0) return take(bytes);
  tell({ kind: TO_PAGE.WAITING, awaited, sends: started });
  return new Promise((resolve) => {
    wake = () => resolve(take(bytes));
  });
}

/** @param {Uint8Array} bytes */
function write(bytes) {
  const shown = bytes.slice();
  tell({ kind: TO_PAGE.OUTPUT, bytes: shown }, [shown.buffer]);
  transcript.append(bytes);
  return bytes.length;
}

/** @param {MessageEvent<ToWorker>} event */
onmessage = ({ data }) => {
  switch (data.kind) {
    case TO_WORKER.MODULE:
      play(data.module);
      return;
    case TO_WORKER.NO_MODULE:
      tell({ kind: TO_PAGE.FAILED, why: data.why });
      return;
    case TO_WORKER.COMPILE:
      compileHere();
      return;
    case TO_WORKER.ASK_TRANSCRIPT:
      tell({ kind: TO_PAGE.TRANSCRIPT, transcript: transcript.blob("text/plain") });
      return;
    case TO_WORKER.SEND: {
      const number = started++;
      if (data.bytes.length === 0) return;  // an empty read would be the end of input
      queue.push({ bytes: data.bytes, echo: data.echo, number });
      if (wake) {
        const go = wake;
        wake = null;
        go();
      }
    }
  }
};

/** Compiles the game's module here, and runs it. */
function compileHere() {
  compileGame().then(play, (error) => tell({ kind: TO_PAGE.FAILED, why: why(error) }));
}

// The page's first message did not arrive whole: it held the module.
onmessageerror = compileHere;

/** Runs the game on its compiled module.
    @param {WebAssembly.Module} module */
async function play(module) {
  try {
    const host = new WasiHost({ read, write });
    const instance = await WebAssembly.instantiate(module, host.imports);
    tell({ kind: TO_PAGE.ENDED, status: await host.startAsync(instance) });
  } catch (error) {
    tell({ kind: TO_PAGE.FAILED, why: why(error) });
  }
}
