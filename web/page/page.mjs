// SPDX-License-Identifier: BSD-2-Clause
// The page: runs the game in a Web Worker (worker.mjs), shows its bytes as
// a console shows them (screen.mjs), sends each typed line with LF, keeps
// the game in the browser's storage (kept_game.mjs) and resumes it on the
// next load, feeds an opened answer file as standard input would, saves
// the answers and the transcript, and says how the game ended.
import { ByteLog, lastBytes } from "./byte_log.mjs";
import { gameWorker } from "./game_loader.mjs";
import { forgetKeptGame, GameKeeper, keptGame } from "./kept_game.mjs";
import { Screen } from "./screen.mjs";

const form = document.getElementById("line-form");
const field = document.getElementById("line");
const ending = document.getElementById("ending");
const status = document.getElementById("status");
const newGame = document.getElementById("new-game");
const openButton = document.getElementById("open");
const fileInput = document.getElementById("open-file");
const screen = new Screen(document.getElementById("output"));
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
    this.notes = { keep: "", file: "", resume: "" };
  }

  /** Sends bytes to the game: a typed line (echoed) or a piece of a file
      (`slice`, the same bytes as a Blob, is what the saved answers keep). */
  send(bytes, echo, { keep = true, slice = bytes } = {}) {
    if (echo) this.typed.set(this.sent, bytes);
    this.sent++;
    this.answers.append(slice);
    this.worker.postMessage({ send: bytes, echo });
    if (keep && !this.keeper.add(bytes, echo) && !this.notes.keep) {
      this.note("keep", `This game will not be kept: ${this.keeper.refused}.`);
    }
  }

  note(which, text) {
    this.notes[which] = text;
    status.textContent = Object.values(this.notes).filter(Boolean).join(" ");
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

function setState(state) {
  document.body.dataset.state = state;
}

let scrollPending = false;
function scrollToField() {
  if (scrollPending) return;
  scrollPending = true;
  requestAnimationFrame(() => {
    scrollPending = false;
    field.scrollIntoView({ block: "nearest" });
  });
}

function describe(code) {
  if (code !== 0) return `The game stopped with run-time error ${code} (exit status ${code}).`;
  return game.won() ? "You won! (exit status 0)" : "You lost. (exit status 0)";
}

// Ends the page's game.  Only a game that ended (with a status) is
// forgotten: one that could not run (offline before the page was ever kept
// offline, say) is still kept for the next load.
function finish(message, { ended = true } = {}) {
  game.ended = true;
  if (ended) game.keeper.forgetIfKept();
  field.disabled = true;
  setState("ended");
  ending.textContent = message;
  newGame.focus();
}

// The game waits for a line: the next piece of an opened file, or the player.
async function waiting(current) {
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
      current.note("file", `${file.name} could not be read (${error.message}): type on.`);
      waiting(current);
    }
    return;
  }
  if (current.file) {
    current.note("file", `${current.file.file.name} is read: type on.`);
    current.file = null;
  }
  current.replaying = false;
  field.disabled = false;
  setState("waiting");
  if (document.activeElement !== field) field.focus();
  scrollToField();
}

/** Starts a new game: replaying a kept game, or fed by an opened file. */
function start({ kept = null, file = null } = {}) {
  game?.stop();
  const current = new Game(kept);
  game = current;
  screen.clear();
  ending.textContent = "";
  status.textContent = "";
  field.value = "";
  field.disabled = Boolean(file);
  setState("loading");
  if (file) {
    current.file = { file, at: 0 };
    current.note("file", `Playing the answers in ${file.name}…`);
  }
  if (!file) field.focus();
  current.worker.onmessage = ({ data }) => {
    if (current !== game) return;
    if (data.output) {
      current.written(data.output);
      scrollToField();
    } else if ("echo" in data) {
      screen.echo(current.typed.get(data.echo) ?? new Uint8Array(0));
      current.typed.delete(data.echo);
    } else if (data.waiting) {
      waiting(current);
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
      finish(`The game could not run: ${data.failure}`, { ended: false });
    }
  };
  current.worker.onerror = (event) => {
    event.preventDefault();
    if (current === game) {
      finish(`The game could not run: ${event.message ?? "the worker failed"}`, { ended: false });
    }
  };
  if (kept) {
    for (const { bytes, echo } of kept.sends) current.send(bytes, echo, { keep: false });
    current.note("resume", "Resumed the game kept in this browser.");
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

form.addEventListener("submit", (event) => {
  event.preventDefault();
  if (!game || game.ended || field.disabled) return;
  const line = field.value;
  field.value = "";
  setState("running");
  game.send(encoder.encode(`${line}\n`), true);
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

start({ kept: keptGame() });
