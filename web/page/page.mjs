// SPDX-License-Identifier: BSD-2-Clause
// The page: runs the game in a Web Worker (worker.mjs), shows its bytes as
// a console shows them (screen.mjs), sends each typed line with LF, keeps
// the game in the browser's storage (kept_game.mjs) and resumes it on the
// next load, feeds an opened answer file as standard input would, saves
// the answers and the transcript, and says how the game ended, in the
// player's language (words.mjs).
//
// The game says what each wait is for: the name, a number, or Enter at a
// pause.  At a pause the Continue button has the focus (a phone's keyboard
// goes down), and Enter, Space or a tap sends an empty line; at the name or
// a number the line field has it, with a keypad of digits for a number.
// The focus moves only when what the game waits for changes, so that a
// screen reader names the control once.  Any line may still be typed at
// any time, as on a console: the game judges it.
import { ByteLog, lastBytes } from "./byte_log.mjs";
import { gameWorker } from "./game_loader.mjs";
import { forgetKeptGame, GameKeeper, keptGame } from "./kept_game.mjs";
import { Screen } from "./screen.mjs";
import { manifestFile, words, writeWords } from "./words.mjs";

const form = document.getElementById("line-form");
const field = document.getElementById("line");
const fieldLabel = form.querySelector("label");
const continueButton = document.getElementById("continue");
const ending = document.getElementById("ending");
const status = document.getElementById("status");
const newGame = document.getElementById("new-game");
const openButton = document.getElementById("open");
const fileInput = document.getElementById("open-file");
const screen = new Screen(document.getElementById("output"), words);
const encoder = new TextEncoder();

const WON_LINE = "Chestito ti specheli igrata";
/** How much of an opened file goes to the game at a time. */
const FILE_PIECE = 1 << 20;

// The game being played.
let game = null;

/** A game: its worker, what was sent and written, and how it is kept. */
class Game {
  constructor(kept) {
    this.worker = gameWorker();
    this.sent = 0;              // sends so far, numbered as the worker numbers them
    this.typed = new Map();     // typed lines not yet echoed, by send number
    this.answers = new ByteLog();
    this.recent = new Uint8Array(0);  // the last bytes written, for the ending
    this.keeper = new GameKeeper(kept);
    this.replaying = Boolean(kept);   // until the replayed game first waits
    this.file = null;           // an opened file being fed: {file, at}
    this.ended = false;
  }

  /** Sends bytes to the game: a typed line (echoed) or a piece of a file
      (`slice`, the same bytes as a Blob, is what the saved answers keep). */
  send(bytes, echo, { keep = true, slice = bytes } = {}) {
    if (echo) this.typed.set(this.sent, bytes);
    this.sent++;
    this.answers.append(slice);
    this.worker.postMessage({ send: bytes, echo });
    if (keep && !this.keeper.add(bytes, echo) && !status.querySelector('[data-note="keep"]').textContent) {
      note("keep", words[this.keeper.refused]);
    }
  }

  written(bytes) {
    screen.write(bytes);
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

/** Writes the player's words into the page (the build wrote the English
    ones), and links the manifest in the same language. */
function useWords() {
  document.documentElement.lang = words.lang;
  writeWords(document, words);
  const manifest = document.querySelector('link[rel="manifest"]');
  if (manifest.getAttribute("href") !== manifestFile(words.lang)) manifest.href = manifestFile(words.lang);
}

/** Shows a status note of a kind ("resume", "playing", "file", "keep";
    index.html has a place for each): a screen reader speaks only the note
    that changed, and the progress of a file ("playing") not at all.  (A
    place made to speak in the moment its text changes is spoken twice by
    Orca in Firefox.) */
function note(which, text) {
  status.querySelector(`[data-note="${which}"]`).textContent = text;
}

function clearNotes() {
  for (const piece of status.querySelectorAll("[data-note]")) piece.textContent = "";
}

function setState(state) {
  document.body.dataset.state = state;
}

// What the game waits for ("name", "pause", "number"), as it last said.
let awaited = null;
// Whether the field keeps the focus through the next pause: after a line
// typed into it, and in a game resumed as the page loads.
let fieldKept = false;

/** Shows the control for what the game waits for, and moves the focus to
    it when that changed. */
function showControlFor(what) {
  const changed = what !== awaited;
  awaited = what;
  document.body.dataset.awaited = what ?? "";
  const atPause = what === "pause";
  fieldLabel.textContent = words.field[what] ?? words.field.pause;
  field.inputMode = what === "number" ? "numeric" : "text";
  if (atPause) bringBack(continueButton, () => { continueButton.hidden = false; });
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
  const inUse = inField && (field.value !== "" || fieldKept);
  if (atPause ? (changed || inField) && !inUse : changed) moveFocus(atPause ? continueButton : field);
  if (!atPause) takeAway(continueButton, () => { continueButton.hidden = true; });
}

// A control goes when it is no longer in use; when the focus has just left
// it, a moment later.  Taken away in the same moment as the focus moves,
// its removal can reach a screen reader first: Orca then takes the focus
// for lost and looks for it nearby, and finding it on the control the
// focus moves to, never names that control nor leaves browse mode for a
// field.
const LEFT_BEHIND_MS = 500;
let leftBehind = null;      // the control the focus last left
const goings = new Map();   // the controls going, and their timers

function moveFocus(control) {
  if (document.activeElement !== control) leftBehind = document.activeElement;
  control.focus();
}

/** Takes `control` away with `hide`: at once, or a moment later when the
    focus has just left it. */
function takeAway(control, hide) {
  clearTimeout(goings.get(control));
  if (control !== leftBehind) {
    hide();
    return;
  }
  leftBehind = null;
  goings.set(control, setTimeout(hide, LEFT_BEHIND_MS));
}

/** Shows `control` again with `show`, calling off its going. */
function bringBack(control, show) {
  clearTimeout(goings.get(control));
  show();
}

// The control in use, and the newest text above it, stay in sight (above
// a phone's keyboard too).
let scrollPending = false;
function scrollToControl() {
  if (scrollPending) return;
  scrollPending = true;
  requestAnimationFrame(() => {
    scrollPending = false;
    (awaited === "pause" ? continueButton : field).scrollIntoView({ block: "nearest" });
  });
}
window.visualViewport?.addEventListener("resize", scrollToControl);

function describe(code) {
  if (code !== 0) return words.stopped(code);
  return game.won() ? words.won : words.lost;
}

// Ends the page's game.  Only a game that ended (with a status) is
// forgotten: one that could not run (offline before the page was ever kept
// offline, say) is still kept for the next load.
function finish(message, { ended = true } = {}) {
  game.ended = true;
  if (ended) game.keeper.forgetIfKept();
  screen.read();
  screen.flush();
  // The ending says how a file's game went.
  if (game.file) note("playing", "");
  moveFocus(newGame);
  takeAway(field, () => { field.disabled = true; });
  takeAway(continueButton, () => { continueButton.hidden = true; });
  awaited = null;
  setState("ended");
  ending.textContent = message;
}

// The game waits for a line: the next piece of an opened file, or the player.
async function waiting(current, what) {
  screen.read();
  if (current.file && current.file.at < current.file.file.size) {
    const { file, at } = current.file;
    try {
      const slice = file.slice(at, at + FILE_PIECE);
      const piece = new Uint8Array(await slice.arrayBuffer());
      if (current !== game || current.ended) return;
      current.file.at += piece.length;
      current.send(piece, false, { slice });
    } catch (error) {
      if (current !== game) return;
      current.file = null;
      note("playing", "");
      note("file", words.fileFailed(file.name, error.message));
      waiting(current, what);
    }
    return;
  }
  bringBack(field, () => { field.disabled = false; });
  setState("waiting");
  showControlFor(what);
  current.keeper.waits(what);
  if (current.file) {
    note("playing", "");
    note("file", words.fileRead(current.file.file.name));
    current.file = null;
  }
  if (current.replaying) {
    note("resume", words.resumed);
    current.replaying = false;
  }
  screen.speak();
  scrollToControl();
}

/** Starts a new game: replaying a kept game, or fed by an opened file. */
function start({ kept = null, file = null } = {}) {
  // The first game starts on the screen as the page came (its first
  // output foretold); every later one on an empty screen.
  if (game) {
    game.stop();
    screen.clear();
  }
  const current = new Game(kept);
  game = current;
  screen.quiet = Boolean(kept || file);
  ending.textContent = "";
  clearNotes();
  field.value = "";
  // While a file plays, the focus is on Open answers…, where a file dialog
  // leaves it (and where a dropped file takes it): the field and Continue
  // go until the file is read.
  if (file) {
    moveFocus(openButton);
    takeAway(field, () => { field.disabled = true; });
  } else {
    bringBack(field, () => { field.disabled = false; });
  }
  takeAway(continueButton, () => { continueButton.hidden = true; });
  awaited = null;
  fieldKept = Boolean(kept);
  setState("loading");
  if (file) {
    current.file = { file, at: 0 };
    note("playing", words.playing(file.name));
  } else {
    // A new game asks for the name first: the field takes it at once.  A
    // kept game gives the field the focus at once too, labelled for what
    // the game waited for, before its replay is over, and keeps it through
    // a pause: as a page loads, a screen reader reads it from where the
    // focus is, unless that is a field (Orca's "say all on load"), and
    // with the focus nowhere yet, it reads the kept game whole.
    if (kept) moveFocus(field);
    showControlFor(kept ? kept.awaited : "name");
  }
  current.worker.onmessage = ({ data }) => {
    if (current !== game) return;
    if (data.output) {
      current.written(data.output);
      scrollToControl();
    } else if ("echo" in data) {
      screen.echo(current.typed.get(data.echo) ?? new Uint8Array(0));
      current.typed.delete(data.echo);
    } else if (data.waiting) {
      // A wait before every send has arrived (a replay, lines typed ahead)
      // is over as soon as the next one does: the game does not wait for
      // the player.
      if (data.sends === current.sent) waiting(current, data.awaited ?? null);
    } else if ("status" in data) {
      if (current.replaying) {
        // A kept game that ends as it is replayed is over: start afresh.
        current.keeper.forgetIfKept();
        start();
        return;
      }
      finish(describe(data.status));
    } else if (data.transcript) {
      download("igra-transcript.txt", data.transcript);
    } else if (data.failure) {
      finish(words.couldNotRun(data.failure), { ended: false });
    }
  };
  current.worker.onerror = (event) => {
    event.preventDefault();
    if (current === game) finish(words.couldNotRun(event.message ?? words.workerFailed), { ended: false });
  };
  if (kept) {
    for (const { bytes, echo } of kept.sends) current.send(bytes, echo, { keep: false });
  }
}

function download(name, blob) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

function open(file) {
  if (file) start({ file });
}

/** Sends a typed line to the game, as Enter does on a console. */
function sendLine(line) {
  if (!game || game.ended || field.disabled) return;
  fieldKept = line !== "";
  setState("running");
  game.send(encoder.encode(`${line}\n`), true);
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  const line = field.value;
  field.value = "";
  sendLine(line);
});
// Enter, Space or a tap: an empty line, and the focus stays for the next.
continueButton.addEventListener("click", () => sendLine(""));
// A character typed at a pause goes into the field, as a console takes any
// line at a pause.
continueButton.addEventListener("keydown", (event) => {
  if (event.key.length === 1 && event.key !== " " && !event.ctrlKey && !event.metaKey && !event.altKey) {
    field.focus();
  }
});

// A phone opens its keyboard only for a focus given inside a tap (Safari
// on iOS), not for the one the page gives when the game's question
// arrives: one tap on the game's text, as on the field, brings it up.  A
// field that has the focus already must lose it first.
document.getElementById("output").addEventListener("click", () => {
  if (awaited === null || awaited === "pause" || field.disabled || document.getSelection()?.toString()) return;
  if (document.activeElement === field) field.blur();
  field.focus();
});

newGame.addEventListener("click", () => {
  forgetKeptGame();
  start();
});
openButton.addEventListener("click", () => fileInput.click());
fileInput.addEventListener("change", () => {
  open(fileInput.files[0]);
  fileInput.value = "";
});
document.getElementById("save-answers").addEventListener("click", () =>
  download("igra-answers.txt", game.answers.blob("text/plain")));
// The worker keeps the game's output and answers with it.
document.getElementById("save-transcript").addEventListener("click", () =>
  game.worker.postMessage({ transcript: true }));

// A file dropped anywhere on the page is opened as answers.
document.addEventListener("dragover", (event) => {
  if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
});
document.addEventListener("drop", (event) => {
  const file = event.dataTransfer?.files[0];
  if (!file) return;
  event.preventDefault();
  open(file);
});

useWords();
// What shows only without scripts is no part of the page with them.
document.querySelector("noscript")?.remove();
start({ kept: keptGame() });
