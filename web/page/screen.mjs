// SPDX-License-Identifier: BSD-2-Clause
// The game's screen: the game's bytes and the typed lines as a console
// shows them, kept bounded as a terminal's scrollback is.  A line ends at
// LF; a CR stays in the text but is not drawn.  Each run of a line (the
// game's text between line ends, or one typed line) shows at most its
// ends (run.mjs); at most LINE_LIMIT lines are kept, with a mark at the top
// for the lines that went.  What is not shown is still in the game's bytes
// and the saved transcript.
//
// Without a cut, the screen's text (textContent) is exactly the game's
// bytes, decoded as UTF-8, with each typed line and its LF in place.
//
// The page tells the screen what the game does, a method for each event: a
// game begins, the game wrote, it reads a line the player typed, it waits
// for the player, it ended.  The screen draws and speaks in its own order.
//
// What a screen reader says: the screen is no live region itself; a live
// region at its end (the news) holds its newest text.  Each piece of new
// text (a line of what the game wrote since it last read) goes into the
// news whole, once, when the game next waits or reads a typed line, and so
// is spoken once; at the read after, the news moves out into the screen
// before it, where reading line by line finds every piece in order with the
// typed lines.  A typed line never enters the news: the player has just
// typed it.  A replayed game (a kept game, a file fed) is quiet: nothing
// enters the news until it first waits for the player, and then only the
// line that it waits at.
import { Run } from "./run.mjs";
import { sumInWords, sumsIn } from "./sums.mjs";

/** @typedef {import("./run.mjs").RunKind} RunKind */
/** @typedef {import("./words.mjs").Words} Words */

const LF = 10;
const CR = 13;

/** How many lines the screen keeps. */
export const LINE_LIMIT = 2000;

/** Where `byte` is in `bytes` from `from` on, or the length when it is not.
    @param {Uint8Array} bytes  @param {number} byte  @param {number} from */
function find(bytes, byte, from) {
  const at = bytes.indexOf(byte, from);
  return at < 0 ? bytes.length : at;
}

/** The events of the game that the page tells a screen, a method each:
    the Screen's own, and those of a filter in front of it (foretold.mjs).
    @typedef {Pick<Screen, "begins" | "wrote" | "typed" | "waits" | "ended">} GameScreen */

export class Screen {
  // What a game has put on the screen (begins() sets it afresh):
  /** The line being written.  @type {HTMLElement | null} */
  line = null;
  /** Its last run, while it grows.  @type {Run | null} */
  run = null;
  /** The lines kept.  @type {HTMLElement[]} */
  lines = [];
  /** The game's new lines, not yet in the news.  @type {HTMLElement[]} */
  pending = [];
  /** How many lines went from the top. */
  dropped = 0;
  /** The mark at the top that counts them.  @type {HTMLElement | null} */
  topMark = null;
  /** Whether nothing enters the news (a replayed game). */
  quiet = false;

  /** The screen in `element` (emptied), its own marks in `words`.
      @param {HTMLElement} element  @param {Words} words */
  constructor(element, words) {
    this.element = element;
    this.words = words;
    this.news = document.createElement("span");
    this.news.setAttribute("aria-live", "polite");
    this.begins();
  }

  /** A game begins, on an empty screen.  A `replayed` game (a kept game,
      or an opened file: its input given ahead) is quiet until it first
      waits for the player.
      @param {{replayed?: boolean}} [game] */
  begins({ replayed = false } = {}) {
    this.news.replaceChildren();
    this.element.replaceChildren(this.news);
    this.line = null;
    this.run = null;
    this.lines = [];
    this.pending = [];
    this.dropped = 0;
    this.topMark = null;
    this.quiet = replayed;
  }

  /** Shows text that the page showed before the game wrote it (the game's
      first output, foretold: foretold.mjs); it is never spoken.
      @param {Uint8Array} bytes */
  shown(bytes) {
    const { quiet } = this;
    this.quiet = true;
    this.layOut(bytes, "game");
    this.quiet = quiet;
  }

  /** The game wrote `bytes`.
      @param {Uint8Array} bytes */
  wrote(bytes) {
    this.layOut(bytes, "game");
  }

  /** The game starts to read a line the player typed (`bytes`, with its
      line end): the news so far goes out into the screen, and the line
      goes after it.
      @param {Uint8Array} bytes */
  typed(bytes) {
    this.flush();
    this.settle();
    this.layOut(bytes, "echo");
    this.run = null;  // the next text is a run of its own
  }

  /** The game waits for the player: its new text goes into the news; in
      a replayed game, the first time, only the line it waits at (and any
      empty lines after it). */
  waits() {
    this.flush();
    if (!this.quiet) return;
    this.quiet = false;
    const last = this.lines.findLast((line) => line.isConnected && line.textContent?.trim() !== "");
    if (!last) return;
    /** @type {ChildNode[]} */
    const from = [];
    for (let node = /** @type {ChildNode | null} */ (last); node && node !== this.news; node = node.nextSibling) {
      from.push(node);
    }
    this.news.append(...from);
  }

  /** The game ended: its new text goes into the news, unless quiet. */
  ended() {
    this.flush();
  }

  // Puts the game's new lines into the news, unless quiet.
  flush() {
    this.run?.draw();
    this.run = null;  // a run in the news is never drawn again
    if (this.quiet || this.pending.length === 0) return;
    this.settle();
    // Each piece on its own, so that each is one announcement.
    for (const line of this.pending) this.news.append(line);
    this.pending = [];
  }

  // Moves the news out into the screen, before it.
  settle() {
    this.news.before(...this.news.childNodes);
  }

  /** Lays out bytes of `kind` in lines and runs.
      @param {Uint8Array} bytes  @param {RunKind} kind */
  layOut(bytes, kind) {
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

  /** @param {Uint8Array} bytes  @param {RunKind} kind */
  grow(bytes, kind) {
    if (!this.run || this.run.kind !== kind) {
      this.run?.draw();
      const node = document.createElement("span");
      if (kind === "echo") node.className = "echo";
      this.currentLine(kind).append(node);
      const shown = kind === "game" ? (/** @type {string} */ text) => this.withSums(text)
        : (/** @type {string} */ text) => [text];
      this.run = new Run(node, kind, shown, (count) => this.mark(this.words.bytesNotShown(count)));
    }
    this.run.add(bytes);
  }

  /** Ends the run being written with a piece of its own (a hidden CR).
      @param {string} text  @param {string} className  @param {RunKind} kind */
  endRun(text, className, kind) {
    this.run?.draw();
    this.run = null;
    const span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    this.currentLine(kind).append(span);
  }

  /** @param {RunKind} kind */
  endLine(kind) {
    this.run?.draw();
    this.run = null;
    this.currentLine(kind).append("\n");
    this.line = null;
    if (this.lines.length > LINE_LIMIT) this.dropTop(this.lines.length - LINE_LIMIT);
  }

  /** The line to write into.  The game's new text goes into lines of its
      own, outside the page until the next flush, even where it goes on with
      a line already shown; a typed line, and anything while quiet, goes
      straight into the screen.
      @param {RunKind} kind */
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

  /** The game's text with each sum in it kept whole on one line, and said
      in words: the sum as written is hidden from screen readers, which read
      its words instead, from the style sheet (so that the screen's text
      stays the game's bytes), in an unseen place of their own beside it.
      (A sum kept whole with its words inside would be an object of its own
      to a screen reader, and each announced apart.)
      @param {string} text */
  withSums(text) {
    /** @type {(Node | string)[]} */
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

  /** A mark of the screen's own, in the page's language.
      @param {string} text */
  mark(text) {
    const span = document.createElement("span");
    span.className = "cut";
    span.lang = this.words.lang;
    span.textContent = text;
    return span;
  }

  /** Removes the first `lines` lines, and counts them in the top mark.
      @param {number} lines */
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
