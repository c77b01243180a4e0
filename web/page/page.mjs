// SPDX-License-Identifier: BSD-2-Clause
// The page: runs the game in a Web Worker (worker.mjs), shows its bytes as
// a console shows them (screen.mjs, behind the prompt the page came with:
// foretold.mjs), sends each typed line with LF (controls.mjs: the field,
// Continue and the focus), keeps the game in the browser's storage
// (kept_game.mjs) and resumes it on the next load, feeds an opened answer
// file as standard input would, saves the answers and the transcript, and
// says how the game ended, in the player's language (words.mjs).
//
// The page's state (document.body.dataset.state) says where the game is:
// "running" (it has the input it needs), "waiting" (for the player's line)
// or "ended".
import { ByteLog, lastBytes } from "./byte_log.mjs";
import { Controls, pageElement } from "./controls.mjs";
import { Foretold } from "./foretold.mjs";
import { gameWorker } from "./game_loader.mjs";
import { forgetKeptGame, GameKeeper, keptGame } from "./kept_game.mjs";
import { tellWorker, TO_PAGE, TO_WORKER, why } from "./messages.mjs";
import { Screen } from "./screen.mjs";
import { manifestFile, words, writeWords } from "./words.mjs";

/** @typedef {import("./kept_game.mjs").KeptGame} KeptGame */
/** @typedef {import("./messages.mjs").ToPage} ToPage */

const WON_LINE = "Chestito ti specheli igrata";
/** How much of an opened file goes to the game at a time. */
const FILE_PIECE = 1 << 20;

const encoder = new TextEncoder();

/** A game: its worker, what was sent and written, and how it is kept. */
class Game {
  /** A new game, or the game `kept` going on.
      @param {KeptGame | null} kept */
  constructor(kept) {
    this.worker = gameWorker();
    this.sent = 0;              // sends so far, numbered as the worker numbers them
    /** Typed lines not yet echoed, by send number.  @type {Map<number, Uint8Array>} */
    this.typed = new Map();
    this.answers = new ByteLog();
    this.recent = new Uint8Array(0);  // the last bytes written, for the ending
    this.keeper = new GameKeeper(kept);
    this.replaying = Boolean(kept);   // until the replayed game first waits
    /** An opened file being fed, and how far.  @type {{file: File, at: number} | null} */
    this.file = null;
    this.ended = false;
  }

  /** Sends bytes to the game: a typed line (echoed) or a piece of a file
      (`slice`, the same bytes as a Blob, is what the saved answers keep);
      and keeps it (unless `keep` is false).  Returns false when keeping it
      was refused (words.mjs names why: `keeper.refused`).
      @param {Uint8Array} bytes  @param {boolean} echo
      @param {{keep?: boolean, slice?: Uint8Array | Blob}} [how] */
  send(bytes, echo, { keep = true, slice = bytes } = {}) {
    if (echo) this.typed.set(this.sent, bytes);
    this.sent++;
    this.answers.append(slice);
    tellWorker(this.worker, { kind: TO_WORKER.SEND, bytes, echo });
    return !keep || this.keeper.add(bytes, echo);
  }

  /** @param {Uint8Array} bytes */
  wrote(bytes) {
    this.recent = lastBytes(this.recent, bytes, 64);
  }

  won() {
    const lines = new TextDecoder().decode(this.recent).split("\r\n").filter((line) => line !== "");
    return lines.at(-1) === WON_LINE;
  }

  stop() {
    this.worker.terminate();
  }
}

/** Saves `blob` as the file `name`, as a download.
    @param {string} name  @param {Blob} blob */
function download(name, blob) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

/** The page and the game it plays. */
class Page {
  constructor() {
    const output = pageElement("output", HTMLElement);
    // The text the page came with is the game's first output, foretold.
    const foretold = encoder.encode(output.textContent ?? "");
    this.screen = new Foretold(new Screen(output, words), foretold);
    this.controls = new Controls(words, (line) => this.sendLine(line));
    this.ending = pageElement("ending", HTMLElement);
    this.status = pageElement("status", HTMLElement);
    /** The game being played.  @type {Game | null} */
    this.game = null;
  }

  /** Shows a status note of a kind ("resume", "playing", "file", "keep";
      index.html has a place for each): a screen reader speaks only the note
      that changed, and the progress of a file ("playing") not at all.  (A
      place made to speak in the moment its text changes is spoken twice by
      Orca in Firefox.)
      @param {"resume" | "playing" | "file" | "keep"} which  @param {string} text */
  note(which, text) {
    const place = /** @type {HTMLElement} */ (this.status.querySelector(`[data-note="${which}"]`));
    place.textContent = text;
  }

  clearNotes() {
    for (const piece of this.status.querySelectorAll("[data-note]")) piece.textContent = "";
  }

  /** @param {"running" | "waiting" | "ended"} state */
  setState(state) {
    document.body.dataset.state = state;
  }

  /** Starts a new game: replaying a kept game, or fed by an opened file.
      @param {{kept?: KeptGame | null, file?: File | null}} [how] */
  start({ kept = null, file = null } = {}) {
    this.game?.stop();
    const current = new Game(kept);
    this.game = current;
    // The first game starts on the screen as the page came (its first
    // output foretold); every later one on an empty screen.
    this.screen.begins({ replayed: Boolean(kept || file) });
    this.ending.textContent = "";
    this.clearNotes();
    this.controls.gameStarts({ kept, file });
    this.setState("running");
    if (file) {
      current.file = { file, at: 0 };
      this.note("playing", words.playing(file.name));
    }
    current.worker.onmessage = (/** @type {MessageEvent<ToPage>} */ event) => {
      if (current === this.game) this.heard(current, event.data);
    };
    current.worker.onerror = (event) => {
      event.preventDefault();
      if (current === this.game) this.finish(current, words.couldNotRun(event.message ?? words.workerFailed), { ended: false });
    };
    if (kept) {
      for (const { bytes, echo } of kept.sends) current.send(bytes, echo, { keep: false });
    }
  }

  /** What the worker of the game being played says.
      @param {Game} current  @param {ToPage} data */
  heard(current, data) {
    switch (data.kind) {
      case TO_PAGE.OUTPUT:
        this.screen.wrote(data.bytes);
        current.wrote(data.bytes);
        this.controls.scrollToControl();
        break;
      case TO_PAGE.READS_LINE:
        this.screen.typed(current.typed.get(data.send) ?? new Uint8Array(0));
        current.typed.delete(data.send);
        break;
      case TO_PAGE.WAITING:
        // A wait before every send has arrived (a replay, lines typed ahead)
        // is over as soon as the next one does: the game does not wait for
        // the player.
        if (data.sends === current.sent) this.waiting(current, data.awaited);
        break;
      case TO_PAGE.ENDED:
        if (current.replaying) {
          // A kept game that ends as it is replayed is over: start afresh.
          current.keeper.forgetIfKept();
          this.start();
          return;
        }
        this.finish(current, this.describe(current, data.status));
        break;
      case TO_PAGE.TRANSCRIPT:
        download("igra-transcript.txt", data.transcript);
        break;
      case TO_PAGE.FAILED:
        this.finish(current, words.couldNotRun(data.why), { ended: false });
        break;
    }
  }

  /** How the game `current` ended with exit status `code`.
      @param {Game} current  @param {number} code */
  describe(current, code) {
    if (code !== 0) return words.stopped(code);
    return current.won() ? words.won : words.lost;
  }

  /** Ends the game `current`, saying `message`.  Only a game that ended
      (with a status) is forgotten: one that could not run (offline before
      the page was ever kept offline, say) is still kept for the next load.
      @param {Game} current  @param {string} message  @param {{ended?: boolean}} [how] */
  finish(current, message, { ended = true } = {}) {
    current.ended = true;
    if (ended) current.keeper.forgetIfKept();
    this.screen.ended();
    // The ending says how a file's game went.
    if (current.file) this.note("playing", "");
    this.controls.gameEnded();
    this.setState("ended");
    this.ending.textContent = message;
    // The last lines and how the game went stay in sight (on a phone they
    // fill the screen; New game, which has the focus, is at the top).
    this.ending.scrollIntoView({ block: "nearest" });
  }

  /** The game `current` waits for a line, for `what`: the next piece of an
      opened file, or the player.
      @param {Game} current  @param {string | null} what */
  async waiting(current, what) {
    if (current.file && current.file.at < current.file.file.size) {
      const { file, at } = current.file;
      try {
        const slice = file.slice(at, at + FILE_PIECE);
        const piece = new Uint8Array(await slice.arrayBuffer());
        if (current !== this.game || current.ended) return;
        current.file.at += piece.length;
        this.send(current, piece, false, { slice });
      } catch (error) {
        if (current !== this.game) return;
        current.file = null;
        this.note("playing", "");
        this.note("file", words.fileFailed(file.name, why(error)));
        this.waiting(current, what);
      }
      return;
    }
    this.controls.waits(what);
    this.setState("waiting");
    current.keeper.waits(what);
    if (current.file) {
      this.note("playing", "");
      this.note("file", words.fileRead(current.file.file.name));
      current.file = null;
    }
    if (current.replaying) {
      this.note("resume", words.resumed);
      current.replaying = false;
    }
    this.screen.waits();
    this.controls.scrollToControl();
  }

  /** Sends bytes to the game `current` (Game's send), and says once when
      the game will no longer be kept.
      @param {Game} current  @param {Uint8Array} bytes  @param {boolean} echo
      @param {{slice?: Uint8Array | Blob}} [how] */
  send(current, bytes, echo, how) {
    const kept = current.send(bytes, echo, how);
    const { refused } = current.keeper;
    const place = /** @type {HTMLElement} */ (this.status.querySelector('[data-note="keep"]'));
    if (!kept && refused && !place.textContent) this.note("keep", words[refused]);
  }

  /** Sends a typed line to the game, as Enter does on a console.
      @param {string} line */
  sendLine(line) {
    const current = this.game;
    if (!current || current.ended || !this.controls.takesLines()) return;
    this.controls.lineSent(line);
    this.setState("running");
    this.send(current, encoder.encode(`${line}\n`), true);
  }

  /** Plays an opened (or dropped) file of answers, if there is one.
      @param {File | null | undefined} file */
  open(file) {
    if (file) this.start({ file });
  }

  /** Listens to the buttons that start and save games, and to files
      dropped on the page. */
  listen() {
    this.controls.newGame.addEventListener("click", () => {
      forgetKeptGame();
      this.start();
    });
    const fileInput = pageElement("open-file", HTMLInputElement);
    this.controls.openButton.addEventListener("click", () => fileInput.click());
    fileInput.addEventListener("change", () => {
      this.open(fileInput.files?.[0]);
      fileInput.value = "";
    });
    pageElement("save-answers", HTMLButtonElement).addEventListener("click", () => {
      if (this.game) download("igra-answers.txt", this.game.answers.blob("text/plain"));
    });
    // The worker keeps the game's output and answers with it.
    pageElement("save-transcript", HTMLButtonElement).addEventListener("click", () => {
      if (this.game) tellWorker(this.game.worker, { kind: TO_WORKER.ASK_TRANSCRIPT });
    });
    // A file dropped anywhere on the page is opened as answers.
    document.addEventListener("dragover", (event) => {
      if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
    });
    document.addEventListener("drop", (event) => {
      const file = event.dataTransfer?.files[0];
      if (!file) return;
      event.preventDefault();
      this.open(file);
    });
  }
}

/** Writes the player's words into the page (the build wrote the English
    ones), and links the manifest in the same language. */
function useWords() {
  document.documentElement.lang = words.lang;
  writeWords(document, words);
  const manifest = /** @type {HTMLLinkElement} */ (document.querySelector('link[rel="manifest"]'));
  if (manifest.getAttribute("href") !== manifestFile(words.lang)) manifest.href = manifestFile(words.lang);
}

const page = new Page();
page.listen();
useWords();
// What shows only without scripts is no part of the page with them.
document.querySelector("noscript")?.remove();
page.start({ kept: keptGame() });
