// SPDX-License-Identifier: BSD-2-Clause
// Bytes appended in order and given back whole as one Blob: the game's
// output for the saved transcript (kept by the worker), and every byte sent
// to the game for the saved answers (kept by the page).  Bytes go into
// Blobs a megabyte at a time, which the browser may keep outside the
// page's memory, so that a long game's bytes do not weigh on it.

const SEAL_AT = 1 << 20;

/** The last `limit` bytes of `kept` followed by `more`, as a new array.
    @param {Uint8Array} kept  @param {Uint8Array} more  @param {number} limit */
export function lastBytes(kept, more, limit) {
  const last = new Uint8Array(Math.min(limit, kept.length + more.length));
  const fromMore = Math.min(more.length, last.length);
  last.set(kept.subarray(kept.length - (last.length - fromMore)));
  last.set(more.subarray(more.length - fromMore), last.length - fromMore);
  return last;
}

/** Bytes appended in order, given back as one Blob (the top of this file). */
export class ByteLog {
  constructor() {
    /** @type {Blob[]} */
    this.blobs = [];
    /** Bytes of memory of their own (never a SharedArrayBuffer's).
        @type {BlobPart[]} */
    this.pending = [];
    this.pendingLength = 0;
    /** @type {ReturnType<typeof setTimeout> | undefined} the timer of a seal to come */
    this.sealing = undefined;
  }

  /** Appends bytes (a Uint8Array, kept as it is: do not change it
      afterwards) or a Blob, such as a slice of an opened file.
      @param {Uint8Array | Blob} part */
  append(part) {
    if (part instanceof Blob) {
      this.seal();
      this.blobs.push(part);
      return;
    }
    this.pending.push(/** @type {Uint8Array<ArrayBuffer>} */ (part));
    this.pendingLength += part.length;
    // Sealed when the thread is free: a Blob of many megabytes takes a
    // while to make, and the game's next prompt should not wait for it.
    if (this.pendingLength >= SEAL_AT && !this.sealing) {
      this.sealing = setTimeout(() => this.seal(), 0);
    }
  }

  // Puts the pending bytes into a Blob of their own.
  seal() {
    clearTimeout(this.sealing);
    this.sealing = undefined;
    if (this.pending.length === 0) return;
    this.blobs.push(new Blob(this.pending));
    this.pending = [];
    this.pendingLength = 0;
  }

  /** Every byte appended so far, as one Blob of `type`. */
  blob(type = "application/octet-stream") {
    return new Blob([...this.blobs, ...this.pending], { type });
  }
}
