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
// The callbacks (Callbacks below) are what the host knows of the world.

/**
 * The host's callbacks.
 * @typedef {object} Callbacks
 * @property {(bytes: Uint8Array, awaited: string | null) => number | Promise<number>} read
 *   Fills the start of `bytes`, blocking until at least one byte is there,
 *   and returns the count (or, for an asyncified module, a Promise of it);
 *   0 is the end of input and a negative number a failure (minus a WASI
 *   error number, Errno below).  `awaited` is what the game reads for:
 *   "name", "pause" or "number", as the game says through its exported data
 *   symbol igra_awaited (the address of a NUL-terminated name), or null for
 *   a module that does not say.
 * @property {(bytes: Uint8Array) => number} write
 *   Hands the bytes on and returns how many were taken, or a negative WASI
 *   error number.
 * @property {(bytes: Uint8Array) => number} [writeError]
 *   The same for descriptor 2; without it those writes fail with EBADF.
 */

/**
 * What the host uses of a game module's exports: its memory and start, and
 * where the build has them, Asyncify's controls and what the game reads for.
 * @typedef {object} GameExports
 * @property {WebAssembly.Memory} memory
 * @property {() => void} _start
 * @property {(data: number) => void} [asyncify_start_unwind]
 * @property {() => void} [asyncify_stop_unwind]
 * @property {(data: number) => void} [asyncify_start_rewind]
 * @property {() => void} [asyncify_stop_rewind]
 * @property {() => number} [asyncify_get_state]
 * @property {WebAssembly.Global} [igra_awaited]
 */

/** The WASI error numbers the host uses. */
export const Errno = Object.freeze({
  SUCCESS: 0,
  ACCES: 2,
  BADF: 8,
  FAULT: 21,
  INVAL: 28,
  IO: 29,
  ISDIR: 31,
  NOSPC: 51,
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
  /** @param {number} status */
  constructor(status) {
    this.status = status;
  }
}

/** The WASI host of one run of the game (the top of this file says how). */
export class WasiHost {
  /** @param {Callbacks} callbacks */
  constructor({ read, write, writeError }) {
    this.read = read;
    this.writers = new Map([[1, write]]);
    if (writeError) this.writers.set(2, writeError);
    /** @type {WebAssembly.Memory | null} */
    this.memory = null;
    /** @type {GameExports | null} the running instance's */
    this.exports = null;
    /** @type {Promise<number> | null} the Promise of an unwound read */
    this.pending = null;
    this.resumed = 0;      // what it gave, for the rewound read
    this.unwindData = 0;   // Asyncify's data block: two pointers, then its stack
    /** A call of the module's, with a pointer outside memory as EFAULT.
        @param {(fd: number, iovs: number, count: number, out: number) => number} call */
    const guarded = (call) => (/** @type {number} */ fd, /** @type {number} */ iovs,
      /** @type {number} */ count, /** @type {number} */ out) => {
      try {
        return call(fd, iovs, count, out);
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
        fd_seek: (/** @type {number} */ fd) => (this.isStandard(fd) ? Errno.SPIPE : Errno.BADF),
        fd_close: (/** @type {number} */ fd) => (this.isStandard(fd) ? Errno.SUCCESS : Errno.BADF),
        proc_exit: (/** @type {number} */ status) => {
          throw new ProcessExit(status >>> 0);
        },
      },
    };
  }

  /** The running instance's exports; throws before a start.
      @returns {GameExports} */
  game() {
    if (!this.exports) throw new Error("no module started");
    return this.exports;
  }

  /**
   * Runs the module's _start; returns the exit status (0 when _start
   * returns), or null when a read unwound the module (startAsync goes on).
   * Any other exception (a trap) is passed on.
   * @param {WebAssembly.Instance} instance
   * @returns {number | null}
   */
  start(instance) {
    const game = /** @type {GameExports} */ (/** @type {unknown} */ (instance.exports));
    this.memory = game.memory;
    this.exports = game;
    try {
      game._start();
      if (this.pending !== null) return null;  // unwound: startAsync goes on
      return 0;
    } catch (error) {
      if (error instanceof ProcessExit) return error.status;
      throw error;
    }
  }

  /**
   * Runs an asyncified module's _start, waiting on reads that return a
   * Promise; resolves to the exit status.
   * @param {WebAssembly.Instance} instance
   * @returns {Promise<number>}
   */
  async startAsync(instance) {
    const game = /** @type {GameExports} */ (/** @type {unknown} */ (instance.exports));
    const { asyncify_start_unwind: startUnwind, asyncify_stop_unwind: stopUnwind,
      asyncify_start_rewind: startRewind } = game;
    if (!startUnwind || !stopUnwind || !startRewind) {
      return /** @type {number} */ (this.start(instance));
    }
    this.memory = game.memory;
    this.exports = game;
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
      if (this.pending === null) return /** @type {number} */ (status);
      stopUnwind();
      const promise = this.pending;
      this.pending = null;
      this.resumed = await promise;
      startRewind(this.unwindData);
    }
  }

  /** @param {number} fd */
  isStandard(fd) {
    return fd >= 0 && fd <= 2;
  }

  // The module's memory, as it is now (it may have grown).
  bytes() {
    if (!this.memory) throw new Error("no module started");
    return new Uint8Array(this.memory.buffer);
  }

  view() {
    const bytes = this.bytes();
    return new DataView(bytes.buffer);
  }

  // What the game's read is for, or null when the module does not say.
  awaited() {
    const symbol = this.exports?.igra_awaited;
    if (!(symbol instanceof WebAssembly.Global)) return null;
    const bytes = this.bytes();
    const at = this.view().getUint32(symbol.value, true);
    const end = bytes.indexOf(0, at);
    if (end < 0 || end - at > 16) return null;
    return String.fromCharCode(...bytes.subarray(at, end)) || null;
  }

  // The (address, length) pairs of an iovec array, checked against memory.
  /** @param {number} iovs  @param {number} count */
  buffers(iovs, count) {
    const view = this.view();
    const size = view.byteLength;
    /** @type {[number, number][]} */
    const list = [];
    for (let i = 0; i < count; i++) {
      const address = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      if (address + length > size) throw new RangeError("buffer outside memory");
      list.push([address, length]);
    }
    return list;
  }

  /** @param {number} fd  @param {number} iovs  @param {number} count  @param {number} nreadOut */
  fdRead(fd, iovs, count, nreadOut) {
    if (fd !== 0) return Errno.BADF;
    const first = this.buffers(iovs, count).find(([, length]) => length > 0);
    let got = 0;
    if (first) {
      const game = this.game();
      if (game.asyncify_get_state?.() === 2 && game.asyncify_stop_rewind) {
        // Rewinding into the read that waited: its bytes are in place.
        game.asyncify_stop_rewind();
        got = this.resumed;
      } else {
        const read = this.read(this.bytes().subarray(first[0], first[0] + first[1]), this.awaited());
        if (read instanceof Promise) {
          if (this.unwindData === 0 || !game.asyncify_start_unwind) {
            throw new Error("a read waits: run an asyncified module with startAsync");
          }
          this.pending = read;
          this.view().setUint32(this.unwindData, this.unwindData + 8, true);
          game.asyncify_start_unwind(this.unwindData);
          return Errno.SUCCESS;
        }
        got = read;
      }
      if (got < 0) return -got;
      if (got > first[1]) return Errno.IO;
    }
    this.view().setUint32(nreadOut, got, true);
    return Errno.SUCCESS;
  }

  /** @param {number} fd  @param {number} iovs  @param {number} count  @param {number} nwrittenOut */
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
      const memory = this.bytes();
      for (const [address, length] of list) {
        bytes.set(memory.subarray(address, address + length), at);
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
