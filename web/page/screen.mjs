// SPDX-License-Identifier: BSD-2-Clause
// The game's screen: the game's bytes and the typed lines as a console
// shows them, kept bounded as a terminal's scrollback is.  A line ends at
// LF; a CR stays in the text but is not drawn.  Each run of a line (the
// game's text between line ends, or one typed line) shows at most its
// first and last RUN_END bytes, with a mark that says how much was left
// out between them; at most LINE_LIMIT lines are kept, with a mark at the
// top for the lines that went.  What is not shown is still in the game's
// bytes and the saved transcript.
//
// Without a cut, the screen's text (textContent) is exactly the game's
// bytes, decoded as UTF-8, with each typed line and its LF in place.

import { lastBytes } from "./byte_log.mjs";

const LF = 10;
const CR = 13;

/** How many bytes of a run show at its start and at its end. */
export const RUN_END = 1024;
/** How many lines the screen keeps. */
export const LINE_LIMIT = 2000;

const decoder = new TextDecoder();
// Made when first needed: making it costs the page's start some 25 ms.
let numbers = null;
const grouped = (count) => (numbers ??= new Intl.NumberFormat("en")).format(count);

// Where `byte` is in `bytes` from `from` on, or the length when it is not.
function find(bytes, byte, from) {
  const at = bytes.indexOf(byte, from);
  return at < 0 ? bytes.length : at;
}

// The length of `bytes` without a last UTF-8 sequence that it cuts short.
function wholeCharacters(bytes) {
  for (let back = 1; back <= Math.min(3, bytes.length); back++) {
    const byte = bytes[bytes.length - back];
    if ((byte & 0xc0) === 0x80) continue;  // a continuation byte: look further back
    const length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    return length > back ? bytes.length - back : bytes.length;
  }
  return bytes.length;
}

// Where the first whole UTF-8 sequence of `bytes` starts.
function firstCharacter(bytes) {
  let at = 0;
  while (at < Math.min(3, bytes.length) && (bytes[at] & 0xc0) === 0x80) at++;
  return at;
}

function mark(text) {
  const span = document.createElement("span");
  span.className = "cut";
  span.lang = "en";
  span.textContent = text;
  return span;
}

/** One run of a line: its first bytes, its last bytes and its length. */
class Run {
  constructor(node, kind) {
    this.node = node;
    this.kind = kind;
    this.head = new Uint8Array(RUN_END);
    this.headLength = 0;
    this.tail = new Uint8Array(0);  // the bytes after the head, at most RUN_END of the last
    this.length = 0;
  }

  add(bytes) {
    const intoHead = Math.min(bytes.length, RUN_END - this.headLength);
    this.head.set(bytes.subarray(0, intoHead), this.headLength);
    this.headLength += intoHead;
    this.length += bytes.length;
    const rest = bytes.subarray(intoHead);
    if (rest.length > 0) this.tail = lastBytes(this.tail, rest, RUN_END);
  }

  draw() {
    const head = this.head.subarray(0, this.headLength);
    if (this.length <= this.headLength + this.tail.length) {
      const whole = new Uint8Array(this.length);
      whole.set(head);
      whole.set(this.tail, head.length);
      this.node.textContent = decoder.decode(whole);
      return;
    }
    const shownHead = head.subarray(0, wholeCharacters(head));
    const shownTail = this.tail.subarray(firstCharacter(this.tail));
    const left = this.length - shownHead.length - shownTail.length;
    this.node.replaceChildren(decoder.decode(shownHead),
      mark(` [… ${grouped(left)} bytes not shown …] `), decoder.decode(shownTail));
  }
}

export class Screen {
  /** Shows the game in `element` (emptied). */
  constructor(element) {
    this.element = element;
    this.clear();
  }

  /** Empties the screen. */
  clear() {
    this.element.replaceChildren();
    this.line = null;     // the line being written: a span
    this.run = null;      // its last run, while it grows
    this.lines = [];      // the line spans kept
    this.dropped = 0;     // how many lines went from the top
    this.topMark = null;
  }

  /** Shows bytes the game wrote. */
  write(bytes) {
    this.show(bytes, "game");
  }

  /** Shows a typed line (with its line end) where the game reads it. */
  echo(bytes) {
    this.show(bytes, "echo");
    this.run = null;  // the next text is a run of its own
  }

  show(bytes, kind) {
    let at = 0;
    let nextCr = find(bytes, CR, 0);
    let nextLf = find(bytes, LF, 0);
    while (at < bytes.length) {
      if (nextCr < at) nextCr = find(bytes, CR, at);
      if (nextLf < at) nextLf = find(bytes, LF, at);
      const end = Math.min(nextCr, nextLf);
      if (end > at) this.grow(bytes.subarray(at, end), kind);
      if (end === bytes.length) break;
      if (end === nextCr) this.endRun("\r", "cr");
      else this.endLine();
      at = end + 1;
    }
    this.run?.draw();
  }

  grow(bytes, kind) {
    if (!this.run || this.run.kind !== kind) {
      this.run?.draw();
      const node = document.createElement("span");
      if (kind === "echo") node.className = "echo";
      this.currentLine().append(node);
      this.run = new Run(node, kind);
    }
    this.run.add(bytes);
  }

  // Ends the run being written with a piece of its own (a hidden CR).
  endRun(text, className) {
    this.run?.draw();
    this.run = null;
    const span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    this.currentLine().append(span);
  }

  endLine() {
    this.run?.draw();
    this.run = null;
    this.currentLine().append("\n");
    this.line = null;
    if (this.lines.length > LINE_LIMIT) this.dropTop(this.lines.length - LINE_LIMIT);
  }

  currentLine() {
    if (!this.line) {
      this.line = document.createElement("span");
      this.line.className = "line";
      this.element.append(this.line);
      this.lines.push(this.line);
    }
    return this.line;
  }

  dropTop(lines) {
    for (const line of this.lines.splice(0, lines)) line.remove();
    this.dropped += lines;
    if (!this.topMark) {
      this.topMark = mark("");
      this.element.prepend(this.topMark);
    }
    this.topMark.textContent = `[${grouped(this.dropped)} earlier lines not shown: ` +
      "the saved transcript has them]\n";
  }
}
