// SPDX-License-Identifier: BSD-2-Clause
// The controls a game is played with, and the focus among them: the line
// field (labelled for what the game waits for), Continue, and the two that
// start a game, New game and Open answers….
//
// The game says what each wait is for: the name, a number, or Enter at a
// pause.  At a pause the Continue button has the focus (a phone's keyboard
// goes down), and Enter, Space or a tap sends an empty line (but through
// the pause right after a line typed into the field, the field keeps it);
// at the name or a number the line field has it, with a keypad of digits
// for a number.
// The focus moves only when what the game waits for changes, so that a
// screen reader names the control once.  Any line may still be typed at
// any time, as on a console: the game judges it.

/** @typedef {import("./words.mjs").Words} Words */

/** The element of `id`, which the page's HTML has, as the kind it is.
    @template {HTMLElement} T  @param {string} id  @param {new () => T} kind
    @returns {T} */
export function pageElement(id, kind) {
  const element = document.getElementById(id);
  if (!(element instanceof kind)) throw new Error(`the page has no ${kind.name} #${id}`);
  return element;
}

// A control goes when it is no longer in use; when the focus has just left
// it, a moment later.  Taken away in the same moment as the focus moves,
// its removal can reach a screen reader first: Orca then takes the focus
// for lost and looks for it nearby, and finding it on the control the
// focus moves to, never names that control nor leaves browse mode for a
// field.
const LEFT_BEHIND_MS = 500;

export class Controls {
  /** The page's controls, labelled in `words`; `sendLine(line)` sends a
      line given in the field or by Continue.
      @param {Words} words  @param {(line: string) => void} sendLine */
  constructor(words, sendLine) {
    this.words = words;
    this.form = pageElement("line-form", HTMLFormElement);
    this.field = pageElement("line", HTMLInputElement);
    this.fieldLabel = /** @type {HTMLLabelElement} */ (this.form.querySelector("label"));
    this.continueButton = pageElement("continue", HTMLButtonElement);
    this.newGame = pageElement("new-game", HTMLButtonElement);
    this.openButton = pageElement("open", HTMLButtonElement);
    /** What the game waits for ("name", "pause", "number"), as it last
        said; null while it runs or after its end.  @type {string | null} */
    this.awaited = null;
    // Whether the field keeps the focus through the next pause: after a
    // line typed into it, and in a game resumed as the page loads.
    this.fieldKept = false;
    /** The control the focus last left.  @type {Element | null} */
    this.leftBehind = null;
    /** The controls going, and their timers.
        @type {Map<HTMLElement, ReturnType<typeof setTimeout>>} */
    this.goings = new Map();
    this.scrollPending = false;

    this.form.addEventListener("submit", (event) => {
      event.preventDefault();
      const line = this.field.value;
      this.field.value = "";
      sendLine(line);
    });
    // Enter, Space or a tap: an empty line, and the focus stays for the next.
    this.continueButton.addEventListener("click", () => sendLine(""));
    // A character typed at a pause goes into the field, as a console takes
    // any line at a pause.
    this.continueButton.addEventListener("keydown", (event) => {
      if (event.key.length === 1 && event.key !== " " && !event.ctrlKey && !event.metaKey && !event.altKey) {
        this.field.focus();
      }
    });
    // A phone opens its keyboard only for a focus given inside a tap
    // (Safari on iOS), not for the one the page gives when the game's
    // question arrives: one tap on the game's text, as on the field, brings
    // it up.  A field that has the focus already must lose it first.
    pageElement("output", HTMLElement).addEventListener("click", () => {
      const { awaited, field } = this;
      if (awaited === null || awaited === "pause" || field.disabled || document.getSelection()?.toString()) return;
      if (document.activeElement === field) field.blur();
      field.focus();
    });
    window.visualViewport?.addEventListener("resize", () => this.scrollToControl());
  }

  /** Whether a line may be sent: the field is there. */
  takesLines() {
    return !this.field.disabled;
  }

  /** A game starts: a kept one (`kept`, as kept_game.mjs gives it), one
      fed by an opened `file`, or a new one.
      @param {{kept: import("./kept_game.mjs").KeptGame | null, file: File | null}} game */
  gameStarts({ kept, file }) {
    const { field, continueButton } = this;
    field.value = "";
    // While a file plays, the focus is on Open answers…, where a file
    // dialog leaves it (and where a dropped file takes it): the field and
    // Continue go until the file is read.
    if (file) {
      this.moveFocus(this.openButton);
      this.takeAway(field, () => { field.disabled = true; });
    } else {
      this.bringBack(field, () => { field.disabled = false; });
    }
    this.takeAway(continueButton, () => { continueButton.hidden = true; });
    this.awaited = null;
    this.fieldKept = Boolean(kept);
    if (file) return;
    // A new game asks for the name first: the field takes it at once.  A
    // kept game gives the field the focus at once too, labelled for what
    // the game waited for, before its replay is over, and keeps it through
    // a pause: as a page loads, a screen reader reads it from where the
    // focus is, unless that is a field (Orca's "say all on load"), and
    // with the focus nowhere yet, it reads the kept game whole.
    if (kept) this.moveFocus(field);
    this.showControlFor(kept ? kept.awaited : "name");
  }

  /** The game waits for the player's line, for `what`.
      @param {string | null} what */
  waits(what) {
    const { field } = this;
    this.bringBack(field, () => { field.disabled = false; });
    this.showControlFor(what);
  }

  /** A line was sent, as typed (`line`, without its line end).
      @param {string} line */
  lineSent(line) {
    this.fieldKept = line !== "";
  }

  /** The game ended: the focus goes to New game, the field and Continue go. */
  gameEnded() {
    const { field, continueButton } = this;
    this.moveFocus(this.newGame);
    this.takeAway(field, () => { field.disabled = true; });
    this.takeAway(continueButton, () => { continueButton.hidden = true; });
    this.awaited = null;
  }

  /** Shows the control for what the game waits for, and moves the focus
      to it when that changed.
      @param {string | null} what */
  showControlFor(what) {
    const { field, continueButton } = this;
    const changed = what !== this.awaited;
    this.awaited = what;
    const atPause = what === "pause";
    const labels = this.words.field;
    this.fieldLabel.textContent = what === "name" || what === "number" ? labels[what] : labels.pause;
    field.inputMode = what === "number" ? "numeric" : "text";
    if (atPause) this.bringBack(continueButton, () => { continueButton.hidden = false; });
    // At a pause the field keeps the focus while the player is using it: a
    // line half typed (as a console keeps what is typed), or a line typed
    // and just sent; the focus goes on to Continue at the next pause, the
    // field idle.  Moved at once, the focus would go before a screen reader
    // has heard the last keys typed: Orca hears of them (a caret moving in
    // the field) after the move, follows that caret back into the field, and
    // then takes the next question's move to the field for no news: it
    // names nothing, stays in browse mode, and takes the answer typed for
    // its own keys.
    const inField = document.activeElement === field;
    const inUse = inField && (field.value !== "" || this.fieldKept);
    if (atPause ? (changed || inField) && !inUse : changed) this.moveFocus(atPause ? continueButton : field);
    if (!atPause) this.takeAway(continueButton, () => { continueButton.hidden = true; });
  }

  /** @param {HTMLElement} control */
  moveFocus(control) {
    if (document.activeElement !== control) this.leftBehind = document.activeElement;
    control.focus();
  }

  /** Takes `control` away with `hide`: at once, or a moment later when the
      focus has just left it.
      @param {HTMLElement} control  @param {() => void} hide */
  takeAway(control, hide) {
    clearTimeout(this.goings.get(control));
    if (control !== this.leftBehind) {
      hide();
      return;
    }
    this.leftBehind = null;
    this.goings.set(control, setTimeout(hide, LEFT_BEHIND_MS));
  }

  /** Shows `control` again with `show`, calling off its going.
      @param {HTMLElement} control  @param {() => void} show */
  bringBack(control, show) {
    clearTimeout(this.goings.get(control));
    show();
  }

  /** Keeps the control in use, and the newest text above it, in sight
      (above a phone's keyboard too), at the next frame. */
  scrollToControl() {
    if (this.scrollPending) return;
    this.scrollPending = true;
    requestAnimationFrame(() => {
      this.scrollPending = false;
      (this.awaited === "pause" ? this.continueButton : this.field).scrollIntoView({ block: "nearest" });
    });
  }
}
