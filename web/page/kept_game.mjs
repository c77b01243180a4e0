// SPDX-License-Identifier: BSD-2-Clause
// The game kept in the browser's storage, so that a reload (or a phone
// dropping the tab) does not lose it.  The game is deterministic: its
// input is its whole state, so what is kept is every send the page made
// to the game, in order, and replaying them into a fresh game gives the
// same screen back.
//
// One record under localStorage["igra.game"], written whole after each
// send (so two tabs never mix: the record is the game typed into last):
//
//   {"version": 1, "id": "<the game's random id>",
//    "sends": [{"echo": true, "bytes": "Ivan\n"}, {"echo": false, "bytes": "..."}],
//    "awaited": "pause"}
//
// "echo" is true for a typed line, false for a piece of an opened file;
// "bytes" holds the send's bytes, one character (U+0000 to U+00FF) a byte.
// "awaited", when there, is what the game last waited for ("name",
// "pause", "number"): written again whenever that changes, it lets the
// page show that control as it loads, before the replay is over.
// A record in any other form is not a kept game.

const KEY = "igra.game";
const VERSION = 1;
const AWAITED = ["name", "pause", "number"];
// The most bytes a kept game may hold.  Every browser lets a page keep
// this much (5 MB of text at the least), and a game over it (a name of many
// megabytes, a large opened file) is not worth the time of writing it
// whole after each line.
const KEEP_LIMIT = 2 << 20;

// The storage, or null where reaching it throws (storage blocked).
function storage() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** @param {Uint8Array} bytes */
function toByteString(bytes) {
  let text = "";
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return text;
}

/** The bytes of a byte string, or null when a character is not a byte.
    @param {string} text */
function fromByteString(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code > 0xff) return null;
    bytes[i] = code;
  }
  return bytes;
}

function readRecord() {
  try {
    const record = JSON.parse(storage()?.getItem(KEY) ?? "null");
    if (record?.version !== VERSION || typeof record.id !== "string" || !Array.isArray(record.sends)) {
      return null;
    }
    return record;
  } catch {
    return null;  // unreadable storage or not JSON
  }
}

function remove() {
  try {
    storage()?.removeItem(KEY);
  } catch {
    // Nothing kept can be removed where storage is refused.
  }
}

/** A kept game: its id, each send the page made to it, and what the game
    last waited for, when the record says.
    @typedef {{id: string, sends: {bytes: Uint8Array, echo: boolean}[], awaited: string | null}} KeptGame */

/** The kept game, or null when no game is kept (a damaged record is removed).
    @returns {KeptGame | null} */
export function keptGame() {
  const record = readRecord();
  if (!record) return null;
  const sends = [];
  for (const send of record.sends) {
    const bytes = typeof send?.bytes === "string" ? fromByteString(send.bytes) : null;
    if (!bytes || typeof send.echo !== "boolean") {
      remove();
      return null;
    }
    sends.push({ bytes, echo: send.echo });
  }
  return { id: record.id, sends, awaited: AWAITED.includes(record.awaited) ? record.awaited : null };
}

/** Forgets the kept game, whichever tab kept it. */
export function forgetKeptGame() {
  remove();
}

function randomId() {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** Keeps one game: each send is added, then the whole record is written. */
export class GameKeeper {
  /** A new game, or the game `kept` (as keptGame gives it) going on.
      @param {KeptGame | null} kept */
  constructor(kept = null) {
    this.id = kept?.id ?? randomId();
    /** As kept: the bytes a byte string.  @type {{echo: boolean, bytes: string}[]} */
    this.sends = (kept?.sends ?? []).map(({ bytes, echo }) => ({ echo, bytes: toByteString(bytes) }));
    /** Why this game is no longer kept, once it is not: "tooLarge", or
        "refused" (by the browser).  @type {"" | "tooLarge" | "refused"} */
    this.refused = "";
    this.length = this.sends.reduce((sum, send) => sum + send.bytes.length, 0);
    this.awaited = kept?.awaited ?? null;
  }

  /** Adds a send and writes the record; returns false when storage
      refuses it (or the game grows beyond what is kept), which ends
      keeping this game and forgets any record of it, so that no earlier
      state of it is resumed.
      @param {Uint8Array} bytes  @param {boolean} echo */
  add(bytes, echo) {
    if (this.refused) return false;
    this.length += bytes.length;
    if (this.length > KEEP_LIMIT) return this.refuse("tooLarge");
    this.sends.push({ echo, bytes: toByteString(bytes) });
    return this.write();
  }

  /** Notes what the game waits for; the record is written again when that
      changed (and there is a record: the game has had a send).
      @param {string | null} awaited */
  waits(awaited) {
    if (awaited === this.awaited || this.refused) return;
    this.awaited = awaited;
    if (this.sends.length > 0) this.write();
  }

  write() {
    try {
      const place = storage();
      if (!place) throw new Error("no storage");
      place.setItem(KEY, JSON.stringify({ version: VERSION, id: this.id, sends: this.sends, awaited: this.awaited }));
      return true;
    } catch {
      return this.refuse("refused");
    }
  }

  /** Stops keeping this game and forgets it; returns false.
      @param {"tooLarge" | "refused"} why */
  refuse(why) {
    this.refused = why;
    this.sends = [];
    remove();
    return false;
  }

  /** Forgets the record if it is this game's (a game that ended). */
  forgetIfKept() {
    if (readRecord()?.id === this.id) remove();
  }
}
