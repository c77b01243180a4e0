// SPDX-License-Identifier: BSD-2-Clause
// Bytes appended in order and given back whole as one Blob: the game's
// output for the saved transcript (kept by the worker), and every byte sent
// to the game for the saved answers (kept by the page).  Bytes go into
// Blobs a megabyte at a time, which the browser may keep outside the
// page's memory, so that a long game's bytes do not weigh on it.

const SEAL_AT = 1 << 20;

/** The last `limit` bytes of `kept` followed by `more`, as a new array. */
export function lastBytes(kept, more, limit) {
  const last = new Uint8Array(Math.min(limit, kept.length + more.length));
  const fromMore = Math.min(more.length, last.length);
  last.set(kept.subarray(kept.length - (last.length - fromMore)));
  last.set(more.subarray(more.length - fromMore), last.length - fromMore);
  return last;
}

export class ByteLog {
  constructor() {
    this.blobs = [];
    this.pending = [];
    this.pendingLength = 0;
    this.sealing = 0;     // the timer of a seal to come
  }

  /** Appends bytes (a Uint8Array, kept as it is: do not change it
      afterwards) or a Blob, such as a slice of an opened file. */
  append(part) {
    if (part instanceof Blob) {
      this.seal();
      this.blobs.push(part);
      return;
    }
    this.pending.push(part);
    this.pendingLength += part.length;
    // Sealed when the thread is free: a Blob of many megabytes takes a
    // while to make, and the game's next prompt should not wait for it.
    if (this.pendingLength >= SEAL_AT && !this.sealing) {
      this.sealing = setTimeout(() => this.seal(), 0);
    }
  }

  seal() {
    clearTimeout(this.sealing);
    this.sealing = 0;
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
