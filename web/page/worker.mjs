// SPDX-License-Identifier: BSD-2-Clause
// Runs the game in a Web Worker through the project's WASI host.  The
// module is asyncified: a read with no typed line waiting returns a
// Promise, and the game sleeps until the page sends the next line.
//
// From the page: {line: Uint8Array} (a typed line with its LF).
// To the page: {output: Uint8Array}, {waiting: true} (a read waits for a
// line), {status: number} (the end), {failure: string} (a trap or a load
// failure).
import { WasiHost } from "./wasi.mjs";

let typed = new Uint8Array(0);
let wake = null;

function take(bytes) {
  const count = Math.min(bytes.length, typed.length);
  bytes.set(typed.subarray(0, count));
  typed = typed.subarray(count);
  return count;
}

function read(bytes) {
  if (typed.length > 0) return take(bytes);
  postMessage({ waiting: true });
  return new Promise((resolve) => {
    wake = () => resolve(take(bytes));
  });
}

function write(bytes) {
  const count = bytes.length;
  postMessage({ output: bytes }, [bytes.buffer]);
  return count;
}

onmessage = ({ data }) => {
  const joined = new Uint8Array(typed.length + data.line.length);
  joined.set(typed);
  joined.set(data.line, typed.length);
  typed = joined;
  if (wake) {
    const go = wake;
    wake = null;
    go();
  }
};

try {
  const response = await fetch(new URL("igra.wasm", import.meta.url));
  if (!response.ok) throw new Error(`igra.wasm: HTTP ${response.status}`);
  const module = await WebAssembly.compile(await response.arrayBuffer());
  const host = new WasiHost({ read, write });
  const instance = await WebAssembly.instantiate(module, host.imports);
  postMessage({ status: await host.startAsync(instance) });
} catch (error) {
  postMessage({ failure: String(error?.message ?? error) });
}
