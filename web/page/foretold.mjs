// SPDX-License-Identifier: BSD-2-Clause
// The game's first output, foretold.  The page's HTML may already hold what
// the game writes before its first read (the build writes it there,
// web/build_prompt.mjs), so that the prompt shows before the game has
// loaded.  This is a filter in front of the screen (screen.mjs), with the
// screen's methods: the page's first game begins on the screen with that
// text shown, and every byte the game then writes is checked against it;
// only what goes beyond it reaches the screen.  At the first byte that
// differs, or a read before it is all written, the screen shows what the
// game wrote instead.  Every later game begins on an empty screen.

/** @typedef {import("./screen.mjs").Screen} Screen */
/** @typedef {import("./screen.mjs").GameScreen} GameScreen */

/** @implements {GameScreen} */
export class Foretold {
  /** In front of `screen`, with the bytes the page came with (none: there
      is nothing to check).
      @param {Screen} screen  @param {Uint8Array} foretold */
  constructor(screen, foretold) {
    this.screen = screen;
    /** What is foretold, until the game has written it all or differed.
        @type {Uint8Array | null} */
    this.foretold = foretold.length > 0 ? foretold : null;
    this.confirmed = 0;  // how much of it the game has written
    this.begun = false;  // whether a game has begun
    /** How the game began (the screen's `begins`).  @type {{replayed?: boolean}} */
    this.game = {};
  }

  /** A game begins: the first with what was foretold on the screen.
      @param {{replayed?: boolean}} [game] */
  begins(game = {}) {
    if (this.begun) this.foretold = null;
    this.begun = true;
    this.game = game;
    this.screen.begins(game);
    if (this.foretold) this.screen.shown(this.foretold);
  }

  /** @param {Uint8Array} bytes */
  wrote(bytes) {
    this.screen.wrote(this.foretold ? this.confirm(this.foretold, bytes) : bytes);
  }

  /** @param {Uint8Array} bytes */
  typed(bytes) {
    this.read();
    this.screen.typed(bytes);
  }

  waits() {
    this.read();
    this.screen.waits();
  }

  ended() {
    this.read();
    this.screen.ended();
  }

  /** Checks `bytes` against what is foretold; gives what is left to show.
      @param {Uint8Array} foretold  @param {Uint8Array} bytes */
  confirm(foretold, bytes) {
    const { confirmed } = this;
    let same = 0;
    while (same < bytes.length && confirmed + same < foretold.length &&
           bytes[same] === foretold[confirmed + same]) same++;
    this.confirmed += same;
    if (this.confirmed === foretold.length) this.foretold = null;
    else if (same < bytes.length) this.unforetell(foretold);
    return bytes.subarray(same);
  }

  // The game reads: what was foretold and not written is not shown.
  read() {
    if (this.foretold) this.unforetell(this.foretold);
  }

  /** Shows only what the game has written of what was foretold.
      @param {Uint8Array} foretold */
  unforetell(foretold) {
    this.foretold = null;
    this.screen.begins(this.game);
    this.screen.shown(foretold.subarray(0, this.confirmed));
  }
}
