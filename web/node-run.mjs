// SPDX-License-Identifier: BSD-2-Clause
// Runs a WebAssembly build of the game under Node on this process's
// standard input and output, through the project's own host (wasi.mjs):
//
//   node web/node-run.mjs build/wasm/igra.wasm < examples/win.txt
//
// Reads block: a non-blocking input or output that has nothing to give or
// no room is waited for in short sleeps (Atomics.wait), never in a busy
// loop.  End of input is the end; a failed write (EPIPE, ENOSPC, ...) is a
// failed write, which the game reports.  The process exits with the game's
// status.
import fs from "node:fs";

import { Errno, WasiHost } from "./wasi.mjs";

// How long to sleep before trying a refused non-blocking descriptor again.
const RETRY_MILLISECONDS = 5;
const sleeper = new Int32Array(new SharedArrayBuffer(4));

function sleep() {
  Atomics.wait(sleeper, 0, 0, RETRY_MILLISECONDS);
}

// Node's error codes as WASI error numbers; anything else is EIO.
/** @type {Record<string, number>} */
const ERRNO_OF_CODE = {
  EACCES: Errno.ACCES,
  EBADF: Errno.BADF,
  EFAULT: Errno.FAULT,
  EINVAL: Errno.INVAL,
  EIO: Errno.IO,
  EISDIR: Errno.ISDIR,
  ENOSPC: Errno.NOSPC,
  EPIPE: Errno.PIPE,
};

/** The code of a system call's error (Node's "EAGAIN", ...), or undefined.
    @param {unknown} error */
const codeOf = (error) => (error instanceof Error && "code" in error && typeof error.code === "string"
  ? error.code : undefined);

/** A failed call's error as minus a WASI error number; any other exception
    is passed on.
    @param {unknown} error */
function failure(error) {
  const code = codeOf(error);
  if (code === undefined) throw error;
  return -(ERRNO_OF_CODE[code] ?? Errno.IO);
}

/** @param {Uint8Array} bytes */
function read(bytes) {
  for (;;) {
    try {
      return fs.readSync(0, bytes, 0, bytes.length, null);
    } catch (error) {
      const code = codeOf(error);
      if (code === "EAGAIN" || code === "EINTR") {
        if (code === "EAGAIN") sleep();
        continue;
      }
      if (code === "EOF") return 0;  // Windows: a closed pipe
      return failure(error);
    }
  }
}

/** Writes every byte to `fd`; returns the count, or minus a WASI error number.
    @param {number} fd  @param {Uint8Array} bytes */
function writeAll(fd, bytes) {
  let done = 0;
  while (done < bytes.length) {
    try {
      const n = fs.writeSync(fd, bytes, done, bytes.length - done);
      if (n === 0) return done > 0 ? done : -Errno.IO;
      done += n;
    } catch (error) {
      const code = codeOf(error);
      if (code === "EAGAIN") {
        sleep();
        continue;
      }
      if (code === "EINTR") continue;
      return done > 0 ? done : failure(error);
    }
  }
  return done;
}

/** @param {string[]} argv */
async function main(argv) {
  if (argv.length !== 1) {
    fs.writeSync(2, "usage: node node-run.mjs MODULE.wasm\n");
    return 2;
  }
  const module = await WebAssembly.compile(fs.readFileSync(argv[0]));
  const host = new WasiHost({
    read,
    write: (bytes) => writeAll(1, bytes),
    writeError: (bytes) => writeAll(2, bytes),
  });
  const instance = await WebAssembly.instantiate(module, host.imports);
  return host.start(instance);
}

process.exit(await main(process.argv.slice(2)));
