// SPDX-License-Identifier: BSD-2-Clause
// Runs the game in a Web Worker through the project's WASI host.  The
// module is asyncified: a read with nothing left to give returns a
// Promise, and the game sleeps until the page sends more.
//
// What the page sends is a list of "sends", numbered from 0 in the order
// they arrive: a typed line with its LF (echoed) or a piece of an opened
// file (not echoed).  The game reads them in order; one read never takes
// bytes from two sends, so the page can show a typed line exactly where
// the game starts to read it, and a game replayed from the same sends
// reads them at the same places.
//
// The worker also keeps everything the game writes, for the saved
// transcript: a long game's output then costs the page nothing to keep.
// It stays after the game's end until the page starts another.
//
// From the page: first {module: WebAssembly.Module} (the game, compiled by
// game_loader.mjs), {compile: true} (the browser would not post the
// compiled module: the worker compiles it itself, as it also does when the
// module arrives as a message it cannot read) or {failure: string} (why
// there is none), then
// {send: Uint8Array, echo: boolean}; {transcript: true} (asks for the
// transcript).
// To the page: {output: Uint8Array} (the game's bytes), {echo: n} (the
// game starts to read send n, a typed line), {waiting: true, awaited,
// sends} (a read waits: the `sends` that have arrived are all read; awaited
// is what the game reads for, "name", "pause" or "number"), {status:
// number} (the end), {failure: string} (a trap or a load failure),
// {transcript: Blob} (every byte written so far).
import { ByteLog } from "./byte_log.mjs";
import { compileGame } from "./game_module.mjs";
import { WasiHost } from "./wasi.mjs";

const transcript = new ByteLog();

const queue = [];     // sends not yet started: {bytes, echo, number}
let current = new Uint8Array(0);  // what is left of the send being read
let started = 0;      // how many sends have arrived
let wake = null;      // resolves the waiting read

function take(bytes) {
  if (current.length === 0 && queue.length > 0) {
    const next = queue.shift();
    if (next.echo) postMessage({ echo: next.number });
    current = next.bytes;
  }
  const count = Math.min(bytes.length, current.length);
  bytes.set(current.subarray(0, count));
  current = current.subarray(count);
  return count;
}

function read(bytes, awaited) {
  if (current.length > 0 || queue.length > 0) return take(bytes);
  postMessage({ waiting: true, awaited, sends: started });
  return new Promise((resolve) => {
    wake = () => resolve(take(bytes));
  });
}

function write(bytes) {
  const shown = bytes.slice();
  postMessage({ output: shown }, [shown.buffer]);
  transcript.append(bytes);
  return bytes.length;
}

onmessage = ({ data }) => {
  if ("module" in data || "failure" in data) {
    play(data);
    return;
  }
  if (data.compile) {
    compileHere();
    return;
  }
  if (data.transcript) {
    postMessage({ transcript: transcript.blob("text/plain") });
    return;
  }
  const number = started++;
  if (data.send.length === 0) return;  // an empty read would be the end of input
  queue.push({ bytes: data.send, echo: data.echo, number });
  if (wake) {
    const go = wake;
    wake = null;
    go();
  }
};

/** Compiles the game's module here, and runs it. */
function compileHere() {
  compileGame().then((module) => play({ module }),
    (error) => play({ failure: String(error?.message ?? error) }));
}

// The page's first message did not arrive whole: it held the module.
onmessageerror = compileHere;

/** Runs the game on its compiled module, or reports why there is none. */
async function play({ module, failure }) {
  try {
    if (failure) throw new Error(failure);
    const host = new WasiHost({ read, write });
    const instance = await WebAssembly.instantiate(module, host.imports);
    postMessage({ status: await host.startAsync(instance) });
  } catch (error) {
    postMessage({ failure: String(error?.message ?? error) });
  }
}
