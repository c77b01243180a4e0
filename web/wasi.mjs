// SPDX-License-Identifier: BSD-2-Clause
// The few WASI calls (wasi_snapshot_preview1) the game imports, on
// callbacks, so that Node (web/node-run.mjs) and a browser's Web Worker run
// the same host:
//
//   fd_read      descriptor 0: one read callback call into the first buffer
//   fd_write     descriptor 1 (and 2): the gathered buffers, one callback call
//   fd_seek      standard descriptors cannot seek
//   fd_close     standard descriptors: nothing to do
//   proc_exit    ends the run with its status
//
// Every other descriptor is EBADF.  A pointer outside the module's memory
// is EFAULT, never an exception in the host.
//
//   const host = new WasiHost({ read, write, writeError });
//   const instance = await WebAssembly.instantiate(module, host.imports);
//   const status = host.start(instance);
//
// A module transformed by binaryen's Asyncify (wasm-opt --asyncify with
// fd_read as its only asynchronous import) may have a read callback that
// returns a Promise of the count: fd_read then unwinds the module's stack,
// and startAsync() waits for the Promise and rewinds into the same read.
// This is how a Web Worker waits for the player's next line.
//
//   const status = await host.startAsync(instance);
//
// read(bytes: Uint8Array, awaited: string | null) fills the start of
// `bytes`, blocking until at least one byte is there, and returns the count;
// 0 is the end of input and a negative number a failure (minus a WASI error
// number, Errno below).  `awaited` is what the game reads for: "name",
// "pause" or "number", as the game says through its exported data symbol
// igra_awaited (the address of a NUL-terminated name), or null for a module
// that does not say.
// write(bytes: Uint8Array) hands the bytes on and returns how many were
// taken, or a negative WASI error number.  writeError is the same for
// descriptor 2; without it those writes fail with EBADF.

/** The WASI error numbers the host uses. */
export const Errno = Object.freeze({
  SUCCESS: 0,
  ACCES: 2,
  AGAIN: 6,
  BADF: 8,
  FAULT: 21,
  INVAL: 28,
  IO: 29,
  ISDIR: 31,
  NOSPC: 51,
  NOSYS: 52,
  PIPE: 64,
  SPIPE: 70,
});

/** Where Asyncify keeps the unwound calls (see startAsync) and how much
    room they have; more traps in the module instead of overwriting
    anything.  web/test/stack_test.mjs measures what the game uses. */
export const UNWIND_DATA_AT = 4096;
export const UNWIND_DATA_SIZE = 16384;

/** Thrown through the module by proc_exit, caught by start(). */
class ProcessExit {
  constructor(status) {
    this.status = status;
  }
}

export class WasiHost {
  /**
   * @param {{read: (bytes: Uint8Array) => number,
   *          write: (bytes: Uint8Array) => number,
   *          writeError?: (bytes: Uint8Array) => number}} callbacks
   */
  constructor({ read, write, writeError }) {
    this.read = read;
    this.writers = new Map([[1, write]]);
    if (writeError) this.writers.set(2, writeError);
    this.memory = null;
    this.exports = null;   // the running instance's
    this.pending = null;   // the Promise of an unwound read
    this.resumed = 0;      // what it gave, for the rewound read
    this.unwindData = 0;   // Asyncify's data block: two pointers, then its stack
    const guarded = (call) => (...args) => {
      try {
        return call(...args);
      } catch (error) {
        if (error instanceof RangeError) return Errno.FAULT;
        throw error;
      }
    };
    this.imports = {
      wasi_snapshot_preview1: {
        fd_read: guarded((fd, iovs, count, nreadOut) => this.fdRead(fd, iovs, count, nreadOut)),
        fd_write: guarded((fd, iovs, count, nwrittenOut) =>
          this.fdWrite(fd, iovs, count, nwrittenOut)),
        fd_seek: (fd) => (this.isStandard(fd) ? Errno.SPIPE : Errno.BADF),
        fd_close: (fd) => (this.isStandard(fd) ? Errno.SUCCESS : Errno.BADF),
        proc_exit: (status) => {
          throw new ProcessExit(status >>> 0);
        },
      },
    };
  }

  /**
   * Runs the module's _start; returns the exit status (0 when _start
   * returns).  Any other exception (a trap) is passed on.
   */
  start(instance) {
    this.memory = instance.exports.memory;
    this.exports = instance.exports;
    try {
      instance.exports._start();
      if (this.pending !== null) return null;  // unwound: startAsync goes on
      return 0;
    } catch (error) {
      if (error instanceof ProcessExit) return error.status;
      throw error;
    }
  }

  /**
   * Runs an asyncified module's _start, waiting on reads that return a
   * Promise; resolves to the exit status as start() returns it.
   */
  async startAsync(instance) {
    this.memory = instance.exports.memory;
    this.exports = instance.exports;
    if (typeof this.exports.asyncify_start_unwind !== "function") {
      return this.start(instance);
    }
    // The data block lies at the far end of the game's stack: the build
    // places the 1 MiB stack first in memory (cmake/toolchains/
    // wasm32-wasi.cmake), growing down from 1 MiB towards 0, and a read is
    // only a few calls deep.  Between an unwind and its rewind no call goes
    // deeper than the read, so nothing else uses these bytes while they
    // matter.  (Memory grown from here would not do: the C library's
    // allocator takes it as its own.)
    this.unwindData = UNWIND_DATA_AT;
    const view = this.view();
    view.setUint32(this.unwindData, this.unwindData + 8, true);
    view.setUint32(this.unwindData + 4, this.unwindData + UNWIND_DATA_SIZE, true);
    for (;;) {
      const status = this.start(instance);
      if (this.pending === null) return status;
      this.exports.asyncify_stop_unwind();
      const promise = this.pending;
      this.pending = null;
      this.resumed = await promise;
      this.exports.asyncify_start_rewind(this.unwindData);
    }
  }

  isStandard(fd) {
    return fd >= 0 && fd <= 2;
  }

  view() {
    return new DataView(this.memory.buffer);
  }

  // What the game's read is for, or null when the module does not say.
  awaited() {
    const symbol = this.exports?.igra_awaited;
    if (!(symbol instanceof WebAssembly.Global)) return null;
    const bytes = new Uint8Array(this.memory.buffer);
    const at = this.view().getUint32(symbol.value, true);
    const end = bytes.indexOf(0, at);
    if (end < 0 || end - at > 16) return null;
    return String.fromCharCode(...bytes.subarray(at, end)) || null;
  }

  // The (address, length) pairs of an iovec array, checked against memory.
  buffers(iovs, count) {
    const view = this.view();
    const size = this.memory.buffer.byteLength;
    const list = [];
    for (let i = 0; i < count; i++) {
      const address = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      if (address + length > size) throw new RangeError("buffer outside memory");
      list.push([address, length]);
    }
    return list;
  }

  fdRead(fd, iovs, count, nreadOut) {
    if (fd !== 0) return Errno.BADF;
    const first = this.buffers(iovs, count).find(([, length]) => length > 0);
    let got = 0;
    if (first) {
      if (this.exports?.asyncify_get_state?.() === 2) {
        // Rewinding into the read that waited: its bytes are in place.
        this.exports.asyncify_stop_rewind();
        got = this.resumed;
      } else {
        got = this.read(new Uint8Array(this.memory.buffer, first[0], first[1]), this.awaited());
        if (got instanceof Promise) {
          if (this.unwindData === 0) throw new Error("a read waits: run an asyncified module with startAsync");
          this.pending = got;
          this.view().setUint32(this.unwindData, this.unwindData + 8, true);
          this.exports.asyncify_start_unwind(this.unwindData);
          return Errno.SUCCESS;
        }
      }
      if (got < 0) return -got;
      if (got > first[1]) return Errno.IO;
    }
    this.view().setUint32(nreadOut, got, true);
    return Errno.SUCCESS;
  }

  fdWrite(fd, iovs, count, nwrittenOut) {
    const writer = this.writers.get(fd);
    if (!writer) return Errno.BADF;
    const list = this.buffers(iovs, count);
    const total = list.reduce((sum, [, length]) => sum + length, 0);
    let written = 0;
    if (total > 0) {
      // One callback call for the whole request: the pieces of one
      // operation go out together.
      const bytes = new Uint8Array(total);
      let at = 0;
      for (const [address, length] of list) {
        bytes.set(new Uint8Array(this.memory.buffer, address, length), at);
        at += length;
      }
      written = writer(bytes);
      if (written < 0) return -written;
      if (written > total) return Errno.IO;
    }
    this.view().setUint32(nwrittenOut, written, true);
    return Errno.SUCCESS;
  }
}
