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
//
// What a screen reader says: the screen is no live region itself; a live
// region at its end (the news) holds its newest text.  Each piece of new
// text (a line of what the game wrote since it last read) goes into the
// news whole, once, when the game next reads (flush), and so is spoken
// once; at the read after, the news moves out into the screen before it
// (settle), where reading line by line finds every piece in order with
// the typed lines.  A typed line never enters the news: the player has
// just typed it.  While the screen is quiet (a kept game replayed, a file
// fed), nothing enters the news; speak() ends that and puts there only
// the line that the game waits at.
//
// The page's HTML may already hold what the game writes before its first
// read (the build writes it there, web/build_prompt.mjs), so that the
// prompt shows before the game has loaded: the screen starts with it, as
// foretold, and checks every byte the game then writes against it; at the
// first byte that differs, or a read before it is all written, the screen
// shows what the game wrote instead.

import { lastBytes } from "./byte_log.mjs";
import { sumInWords, sumsIn } from "./sums.mjs";

const LF = 10;
const CR = 13;

/** How many bytes of a run show at its start and at its end. */
export const RUN_END = 1024;
/** How many lines the screen keeps. */
export const LINE_LIMIT = 2000;

const decoder = new TextDecoder();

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

/** One run of a line: its first bytes, its last bytes and its length. */
class Run {
  /** A run shown in `node`: `shown(text)` gives the nodes that show a
      text of it, `mark(count)` the mark of a cut. */
  constructor(node, kind, shown, mark) {
    this.node = node;
    this.kind = kind;
    this.shown = shown;
    this.mark = mark;
    this.head = new Uint8Array(RUN_END);
    this.headLength = 0;
    this.tail = new Uint8Array(0);  // the bytes after the head, at most RUN_END of the last
    this.length = 0;
    this.drawn = 0;  // the length it was last drawn at
  }

  add(bytes) {
    const intoHead = Math.min(bytes.length, RUN_END - this.headLength);
    this.head.set(bytes.subarray(0, intoHead), this.headLength);
    this.headLength += intoHead;
    this.length += bytes.length;
    const rest = bytes.subarray(intoHead);
    if (rest.length > 0) this.tail = lastBytes(this.tail, rest, RUN_END);
  }

  /** Shows the run in its node, unless it is shown as it is: a node that
      did not change is not touched (a screen reader would say it again). */
  draw() {
    if (this.drawn === this.length) return;
    this.drawn = this.length;
    const head = this.head.subarray(0, this.headLength);
    if (this.length <= this.headLength + this.tail.length) {
      const whole = new Uint8Array(this.length);
      whole.set(head);
      whole.set(this.tail, head.length);
      this.node.replaceChildren(...this.shown(decoder.decode(whole)));
      return;
    }
    const shownHead = head.subarray(0, wholeCharacters(head));
    const shownTail = this.tail.subarray(firstCharacter(this.tail));
    const left = this.length - shownHead.length - shownTail.length;
    this.node.replaceChildren(...this.shown(decoder.decode(shownHead)), this.mark(left),
      ...this.shown(decoder.decode(shownTail)));
  }
}

const encoder = new TextEncoder();

export class Screen {
  /** Shows the game in `element`, its own marks in `words` (words.mjs);
      the text `element` holds is the game's first output, foretold. */
  constructor(element, words) {
    this.element = element;
    this.words = words;
    this.news = document.createElement("span");
    this.news.setAttribute("aria-live", "polite");
    const foretold = encoder.encode(element.textContent);
    this.clear();
    if (foretold.length === 0) return;
    this.quiet = true;
    this.show(foretold, "game");
    this.quiet = false;
    this.foretold = foretold;
  }

  /** Empties the screen; it speaks (not quiet). */
  clear() {
    this.news.replaceChildren();
    this.element.replaceChildren(this.news);
    this.line = null;     // the line being written: a span
    this.run = null;      // its last run, while it grows
    this.lines = [];      // the line spans kept
    this.pending = [];    // new lines, not yet in the news
    this.dropped = 0;     // how many lines went from the top
    this.topMark = null;
    this.quiet = false;
    this.foretold = null; // the first output shown before the game wrote it
    this.confirmed = 0;   // how much of it the game has written
  }

  /** Shows bytes the game wrote. */
  write(bytes) {
    if (this.foretold) bytes = this.confirm(bytes);
    this.show(bytes, "game");
  }

  // Checks `bytes` against the foretold output; gives what is left to show.
  confirm(bytes) {
    const { foretold, confirmed } = this;
    let same = 0;
    while (same < bytes.length && confirmed + same < foretold.length &&
           bytes[same] === foretold[confirmed + same]) same++;
    this.confirmed += same;
    if (this.confirmed === foretold.length) this.foretold = null;
    else if (same < bytes.length) this.unforetell();
    return bytes.subarray(same);
  }

  // Shows only what the game has written of the foretold output.
  unforetell() {
    const { foretold, confirmed, quiet } = this;
    this.clear();
    this.quiet = true;
    this.show(foretold.subarray(0, confirmed), "game");
    this.quiet = quiet;
  }

  /** Shows a typed line (with its line end) where the game reads it: the
      news so far goes out into the screen, and the line goes after it. */
  echo(bytes) {
    this.read();
    this.flush();
    this.settle();
    this.show(bytes, "echo");
    this.run = null;  // the next text is a run of its own
  }

  /** The game reads: what was foretold and not written is not shown. */
  read() {
    if (this.foretold) this.unforetell();
    this.foretold = null;
  }

  /** Puts the new pieces into the news (the game reads), unless quiet. */
  flush() {
    this.run?.draw();
    this.run = null;  // a run in the news is never drawn again
    if (this.quiet || this.pending.length === 0) return;
    this.settle();
    // Each piece on its own, so that each is one announcement.
    for (const line of this.pending) this.news.append(line);
    this.pending = [];
  }

  /** Ends being quiet: only the line the game waits at (and any empty
      lines after it) goes into the news. */
  speak() {
    this.flush();
    if (!this.quiet) return;
    this.quiet = false;
    const last = this.lines.findLast((line) => line.isConnected && line.textContent.trim() !== "");
    if (!last) return;
    const from = [];
    for (let node = last; node && node !== this.news; node = node.nextSibling) from.push(node);
    this.news.append(...from);
  }

  // Moves the news out into the screen, before it.
  settle() {
    this.news.before(...this.news.childNodes);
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
      if (end === nextCr) this.endRun("\r", "cr", kind);
      else this.endLine(kind);
      at = end + 1;
    }
    this.run?.draw();
  }

  grow(bytes, kind) {
    if (!this.run || this.run.kind !== kind) {
      this.run?.draw();
      const node = document.createElement("span");
      if (kind === "echo") node.className = "echo";
      this.currentLine(kind).append(node);
      const shown = kind === "game" ? (text) => this.withSums(text) : (text) => [text];
      this.run = new Run(node, kind, shown, (count) => this.mark(this.words.bytesNotShown(count)));
    }
    this.run.add(bytes);
  }

  // Ends the run being written with a piece of its own (a hidden CR).
  endRun(text, className, kind) {
    this.run?.draw();
    this.run = null;
    const span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    this.currentLine(kind).append(span);
  }

  endLine(kind) {
    this.run?.draw();
    this.run = null;
    this.currentLine(kind).append("\n");
    this.line = null;
    if (this.lines.length > LINE_LIMIT) this.dropTop(this.lines.length - LINE_LIMIT);
  }

  // The line to write into.  The game's new text goes into lines of its
  // own, outside the page until the next flush, even where it goes on with
  // a line already shown; a typed line, and anything while quiet, goes
  // straight into the screen.
  currentLine(kind) {
    const speaking = kind === "game" && !this.quiet;
    if (this.line && speaking && this.line.isConnected) this.line = null;
    if (!this.line) {
      this.line = document.createElement("span");
      this.line.className = "line";
      if (speaking) this.pending.push(this.line);
      else this.news.before(this.line);
      this.lines.push(this.line);
    }
    return this.line;
  }

  // The game's text with each sum in it kept whole on one line, and said
  // in words: the sum as written is hidden from screen readers, which read
  // its words instead, from the style sheet (so that the screen's text
  // stays the game's bytes), in an unseen place of their own beside it.
  // (A sum kept whole with its words inside would be an object of its own
  // to a screen reader, and each announced apart.)
  withSums(text) {
    const nodes = [];
    let at = 0;
    for (const [start, end] of sumsIn(text)) {
      if (start > at) nodes.push(text.slice(at, start));
      const written = document.createElement("span");
      written.className = "sum";
      written.setAttribute("aria-hidden", "true");
      written.textContent = text.slice(start, end);
      const said = document.createElement("span");
      said.className = "said";
      said.lang = this.words.lang;
      said.dataset.said = sumInWords(written.textContent, this.words);
      nodes.push(said, written);
      at = end;
    }
    if (at < text.length) nodes.push(text.slice(at));
    return nodes;
  }

  mark(text) {
    const span = document.createElement("span");
    span.className = "cut";
    span.lang = this.words.lang;
    span.textContent = text;
    return span;
  }

  dropTop(lines) {
    const gone = this.lines.splice(0, lines);
    for (const line of gone) line.remove();
    if (this.pending.length > 0) this.pending = this.pending.filter((line) => !gone.includes(line));
    this.dropped += lines;
    if (!this.topMark) {
      this.topMark = this.mark("");
      this.element.prepend(this.topMark);
    }
    this.topMark.textContent = `${this.words.linesNotShown(this.dropped)}\n`;
  }
}
