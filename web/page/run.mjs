// SPDX-License-Identifier: BSD-2-Clause
// One run of a line on the game's screen (screen.mjs): the game's text
// between line ends, or one typed line.  A run shows at most its first and
// last RUN_END bytes, with a mark between them that says how many were
// left out, each end cut at a whole UTF-8 character; its bytes are kept
// only as far as it shows them.
import { lastBytes } from "./byte_log.mjs";

/** How many bytes of a run show at its start and at its end. */
export const RUN_END = 1024;

const decoder = new TextDecoder();

/** The length of `bytes` without a last UTF-8 sequence that it cuts short.
    @param {Uint8Array} bytes */
function wholeCharacters(bytes) {
  for (let back = 1; back <= Math.min(3, bytes.length); back++) {
    const byte = bytes[bytes.length - back];
    if ((byte & 0xc0) === 0x80) continue;  // a continuation byte: look further back
    const length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    return length > back ? bytes.length - back : bytes.length;
  }
  return bytes.length;
}

/** Where the first whole UTF-8 sequence of `bytes` starts.
    @param {Uint8Array} bytes */
function firstCharacter(bytes) {
  let at = 0;
  while (at < Math.min(3, bytes.length) && (bytes[at] & 0xc0) === 0x80) at++;
  return at;
}

/** @typedef {"game" | "echo"} RunKind */

/** One run of a line: its first bytes, its last bytes and its length. */
export class Run {
  /** A run of `kind` ("game": the game's text, "echo": a typed line)
      shown in `node`: `shown(text)` gives the nodes that show a text of
      it, `mark(count)` the mark of `count` bytes left out.
      @param {Element} node  @param {RunKind} kind
      @param {(text: string) => (Node | string)[]} shown  @param {(count: number) => Node} mark */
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

  /** Adds bytes at the run's end (shown at the next draw).
      @param {Uint8Array} bytes */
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
