// SPDX-License-Identifier: BSD-2-Clause
// Test support: a desktop of its own with a real screen reader on it, for
// hearing the page as a player who plays by ear hears it.  Every part is
// Debian's own, started as a session would start it, in a folder of its
// own, and ended by its own process id:
//
//   - Xvfb, a display no one sees (its number chosen by Xvfb itself);
//   - a D-Bus session bus and the accessibility bus (at-spi-bus-launcher);
//   - speech-dispatcher, private to this desktop (its own configuration
//     folder and socket), whose one output module is the pretend voice
//     (voice.py): it writes every utterance to a log, with when it began,
//     ended or was cut off;
//   - Orca, with settings as fresh as a new user's and its debug log.
//
// Keys are pressed as a person presses them: as X key events (xdotool) to
// the window that has the focus, so that Orca hears them first.
//
//   const desktop = await startDesktop();
//   ... browser started with desktop.env ...
//   await desktop.keys.type("Ivan"); await desktop.keys.press("Return");
//   const heard = await desktop.speech.after(mark);
//   await desktop.stop();
import { execFile, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { once } from "node:events";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const here = path.dirname(fileURLToPath(import.meta.url));
const run = promisify(execFile);

/** How fast the pretend voice speaks, in characters a second: a fast
    voice keeps the tests short, and still takes time to say a line, so
    that what cuts it off really cuts it off. */
const VOICE_RATE = 400;
/** How long speech must rest before what was said is taken as all. */
const QUIET_MS = 600;
/** The longest a step may speak. */
const SPEAKING_LIMIT_MS = 30_000;
/** The longest to wait for what a step is to say. */
const AWAITED_MS = 10_000;

const sleep = (/** @type {number} */ ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** An utterance, as the pretend voice logs it (voice.py): the time it
    began, and when it ended or was cut off (`stopped`).
    @typedef {{kind: string, text: string, begin: number, end?: number, stopped?: number}} Utterance */

/**
 * The programs of a desktop being started.
 * @typedef {object} Programs
 * @property {string} folder  its folder: each program's log, the voice's log
 * @property {Record<string, string | undefined>} env  the environment of its
 *   programs: the display, the buses and the speech socket among it
 * @property {{name: string, child: import("node:child_process").ChildProcess,
 *   exited: Promise<void>}[]} processes
 */

/** speech-dispatcher's configuration: the system's own (what it does with
    symbols and punctuation, in every language), with the pretend voice as
    its only output module.
    @param {string} folder */
function speechConfiguration(folder) {
  const system = fs.readFileSync("/etc/speech-dispatcher/speechd.conf", "utf8")
    .split("\n").filter((line) => !/^\s*(AddModule|DefaultModule|Include)\b/.test(line));
  fs.mkdirSync(path.join(folder, "modules"), { recursive: true });
  fs.writeFileSync(path.join(folder, "speechd.conf"), [...system,
    `AddModule "pretend" "${path.join(here, "voice.py")}" ""`,
    'DefaultModule "pretend"', ""].join("\n"));
}

/** The utterances of the pretend voice, as it logs them. */
class SpeechLog {
  /** The log in `file`.
      @param {string} file */
  constructor(file) {
    this.file = file;
  }

  /** Every utterance so far.
      @returns {Utterance[]} */
  all() {
    if (!fs.existsSync(this.file)) return [];
    return fs.readFileSync(this.file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
  }

  /** A mark of where the log is now, for `after`. */
  mark() {
    return this.all().length;
  }

  /** Gives the utterances after `mark` once the voice has been quiet for
      a while (nothing being said, nothing begun) and, when `until` is
      given, has said what `until` (a test of the texts said) waits for;
      or, when that does not come within AWAITED_MS, what was said.
      @param {number} mark  @param {(texts: string[]) => boolean} [until] */
  async after(mark, until = () => true) {
    const start = Date.now();
    let count = -1;
    let since = start;
    for (;;) {
      await sleep(100);
      const said = this.all().slice(mark);
      if (said.length !== count) {
        count = said.length;
        since = Date.now();
      }
      // The voice logs an utterance when it ends; one under way shows in
      // voice.busy, a file the voice holds while it speaks.
      if (fs.existsSync(`${this.file}.busy`)) since = Date.now();
      const quiet = Date.now() - since >= QUIET_MS;
      if (quiet && (until(said.map(({ text }) => text)) || Date.now() - start > AWAITED_MS)) return said;
      if (Date.now() - start > SPEAKING_LIMIT_MS) throw new Error(`the screen reader spoke on for over ${SPEAKING_LIMIT_MS} ms`);
    }
  }
}

/** Starts a program of the desktop; it is ended by its own id at stop, or
    when the test's process exits before that.  Its standard output is the
    desktop's to read when `stdout` is "pipe".
    @param {Programs} desktop  @param {string} name  @param {string} command  @param {string[]} args
    @param {{env?: Record<string, string | undefined>, stdout?: "ignore" | "pipe"}} [options] */
function start(desktop, name, command, args, { env = desktop.env, stdout = "ignore" } = {}) {
  const log = fs.openSync(path.join(desktop.folder, `${name}.log`), "a");
  const child = spawn(command, args, { env, stdio: ["ignore", stdout, log] });
  fs.closeSync(log);
  const end = () => child.kill("SIGKILL");
  process.once("exit", end);
  /** @type {Promise<void>} */
  const exited = new Promise((resolve) => child.once("exit", () => {
    process.off("exit", end);
    resolve();
  }));
  desktop.processes.push({ name, child, exited });
  return child;
}

/** The first line a program writes on its standard output.
    @param {import("node:child_process").ChildProcess} child */
async function firstLine(child) {
  if (!child.stdout) throw new Error("a program's output was not kept to read");
  const [line] = await once(readline.createInterface({ input: child.stdout }), "line");
  return String(line).trim();
}

/** Waits until `test` holds, for at most `ms`.
    @param {() => boolean | Promise<boolean>} test  @param {number} ms  @param {string} what */
async function until(test, ms, what) {
  const deadline = Date.now() + ms;
  while (!(await test())) {
    if (Date.now() > deadline) throw new Error(`the desktop did not start: ${what}`);
    await sleep(100);
  }
}

/** Starts the desktop and its screen reader; resolves when Orca speaks,
    to the desktop: its `folder` and programs' `env` (Programs), its
    `speech`, its `keys`, and `stop()`. */
export async function startDesktop() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "igra-desktop-"));
  const home = path.join(folder, "home");
  const runtime = path.join(folder, "run");
  fs.mkdirSync(home);
  fs.mkdirSync(runtime, { mode: 0o700 });
  /** @type {Programs} */
  const desktop = {
    folder,
    processes: [],
    env: {
      PATH: process.env.PATH,
      HOME: home,
      LANG: "C.UTF-8",
      XDG_RUNTIME_DIR: runtime,
      XDG_CONFIG_HOME: path.join(home, ".config"),
      XDG_DATA_HOME: path.join(home, ".local/share"),
      XDG_CACHE_HOME: path.join(home, ".cache"),
    },
  };
  try {
    // The display: Xvfb writes the number it chose.
    const xvfb = start(desktop, "xvfb", "Xvfb", ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
      { stdout: "pipe" });
    desktop.env.DISPLAY = `:${await firstLine(xvfb)}`;

    // The session bus, and the accessibility bus it finds through it.
    const bus = start(desktop, "dbus", "dbus-daemon", ["--session", "--nofork", "--nopidfile", "--print-address=1"],
      { stdout: "pipe" });
    desktop.env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus);
    start(desktop, "at-spi", "/usr/libexec/at-spi-bus-launcher", ["--launch-immediately"]);

    // The private speech-dispatcher and its pretend voice.
    const speechFolder = path.join(folder, "speech-dispatcher");
    speechConfiguration(speechFolder);
    const socket = path.join(folder, "speech.sock");
    const voiceLog = path.join(folder, "voice.log");
    start(desktop, "speech-dispatcher", "speech-dispatcher", ["--run-single", "--timeout", "0",
      "--config-dir", speechFolder, "--socket-path", socket, "--log-dir", folder,
      "--pid-file", path.join(folder, "speech-dispatcher.pid")],
    { env: { ...desktop.env, IGRA_VOICE_LOG: voiceLog, IGRA_VOICE_RATE: String(VOICE_RATE) } });
    await until(() => fs.existsSync(socket), 10_000, `speech-dispatcher made no socket ${socket}`);
    desktop.env.SPEECHD_ADDRESS = `unix_socket:${socket}`;

    // Orca, as new: its settings in a folder of its own, which it fills.
    start(desktop, "orca", "orca", ["--user-prefs", path.join(folder, "orca"), "--debug-file", path.join(folder, "orca-debug.out")]);
    const speech = new SpeechLog(voiceLog);
    await until(() => speech.all().length > 0, 30_000, "Orca said nothing");
    await speech.after(0);
    return { ...desktop, speech, keys: keys(desktop.env), stop: () => stop(desktop) };
  } catch (error) {
    await stop(desktop);
    throw error;
  }
}

/** Ends every program of the desktop, the last started first, by its id,
    and removes its folder (unless IGRA_KEEP_DESKTOP is set).
    @param {Programs} desktop */
async function stop(desktop) {
  for (const { child, exited } of desktop.processes.reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    child.kill("SIGTERM");
    const killing = setTimeout(() => child.kill("SIGKILL"), 5000);
    await exited;
    clearTimeout(killing);
  }
  if (process.env.IGRA_KEEP_DESKTOP) console.log(`      the desktop's logs: ${desktop.folder}`);
  else fs.rmSync(desktop.folder, { recursive: true, force: true });
}

/** Keys pressed on the desktop's keyboard, as X events, into the window
    that has the focus (the window is `focus`ed first, by its title).
    @param {Record<string, string | undefined>} env */
function keys(env) {
  const xdotool = (/** @type {string[]} */ ...args) => run("xdotool", args, { env });
  return {
    /** Gives the keyboard focus to the window whose title matches.
        @param {string} title */
    async focus(title) {
      const { stdout } = await xdotool("search", "--sync", "--onlyvisible", "--name", title);
      await xdotool("windowfocus", "--sync", stdout.trim().split("\n")[0]);
    },
    /** Types a text, a key press for each character, a person's pace apart. */
    type: (/** @type {string} */ text) => xdotool("type", "--delay", "60", "--", text),
    /** Presses keys by their X names ("Return", "space", "ctrl+r"). */
    press: (/** @type {string[]} */ ...names) => xdotool("key", "--delay", "60", ...names),
  };
}
