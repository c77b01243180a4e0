// SPDX-License-Identifier: BSD-2-Clause
// Plays the page in a browser engine (engines.mjs: Chromium by default) and
// compares what it shows with the transcripts the models in
// tests/transcripts give (through tests/support/typed_games.py), and what
// it saves and what it shows of an opened file with the native game fed
// the same bytes:
//
//   node web/test/page_test.mjs [--engine NAME] [build/web] [build/release/igra]
//
// The drivers and axe-core are looked for in build/web-tests (make
// test-web installs them there).  Any request the page makes elsewhere, any
// failed request, any page error and any console error fails the test.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { openBrowser, settled } from "./browser.mjs";
import { chosenEngine } from "./engines.mjs";
import {
  answersOf, controlFor, exampleFiles, shownBefore, top, typedGame, withBlankLines, writtenBefore,
} from "./models.mjs";
import { enterLines as type, focused, needs, pageKit, shownText, textOf } from "./page_kit.mjs";
import { RUN_END } from "../page/run.mjs";
import { LINE_LIMIT } from "../page/screen.mjs";
import { WORDS } from "../page/words.mjs";

/** @typedef {import("./engines.mjs").Page} Page */
/** @typedef {import("./engines.mjs").Route} Route */

const { name: engine, rest: args } = chosenEngine();
const folder = path.resolve(args[0] ?? path.join(top, "build/web"));
const native = path.resolve(args[1] ?? path.join(top, "build/release/igra"));

const { origin, server, browser, close } = await openBrowser(folder, engine);
const { accessible, check, equal, noSidewaysScroll, openPage, play, run } = pageKit(origin, engine, server);

const SMALL = { viewport: { width: 360, height: 740 } };
// The page's words: the browser prefers English.
const english = WORDS.en;

/** The native game fed `input`: its output and exit status.
    @param {Uint8Array} input */
function nativeGame(input) {
  const result = spawnSync(native, { input, maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  check(result.stderr.length === 0, `the native game wrote to standard error: ${result.stderr}`);
  return { output: result.stdout, status: result.status };
}

/** The bytes a save button downloads, and the file's name.
    @param {Page} page  @param {string} button */
const saved = (page, button) => page.download(button);

/** Opens a file of answers through the file picker and waits for the game
    it starts (a new game, loading as soon as the file is chosen).
    @param {Page} page  @param {string} name  @param {Uint8Array} bytes */
async function openAnswers(page, name, bytes) {
  await page.openFile("#open-file", name, bytes);
  await settled(page);
}

const ending = (/** @type {Page} */ page) => textOf(page, "#ending");
const status = (/** @type {Page} */ page) => textOf(page, "#status");

const win = typedGame("win");
// The line that answers the door's puzzle, the first question.
const doorAnswer = win.questions[0];
// A line typed in level 2, a few lines after its start.
const inLevel2 = win.levels[1] + 5;

const winFile = fs.readFileSync(path.join(top, "examples/win.txt"));
/** A run-time error report names code addresses, which differ between the
    native game and the page's; everything else must be the same.
    @param {string} text */
const sameReport = (text) => text.replace(/\$[0-9A-F]{8}\b/g, "$XXXXXXXX");
const asText = (/** @type {Buffer} */ bytes) => bytes.toString("latin1");
const fromText = (/** @type {string} */ text) => Buffer.from(text, "latin1");

const cases = {
  async "won game, typed line by line, on a 360x740 screen; accessible at the start, waiting and at the end"() {
    const { page, context } = await openPage(browser, { options: SMALL });
    await accessible(page, "at the start");
    const shown = await play(page, win, "win");
    if (shown !== null) equal(shown, shownBefore(win, win.lines.length), "win: the whole game");
    equal(await ending(page), english.won, "win: the page says the game was won");
    await noSidewaysScroll(page, "win at 360 px");
    await accessible(page, "after the end");
    await context.close();
    const again = await openPage(browser, { options: SMALL });
    await type(again.page, win.lines.slice(0, doorAnswer));
    await accessible(again.page, "waiting for an answer");
    await again.context.close();
  },

  async "lost game, then New game by keyboard starts a fresh game, and an ended game is not resumed"() {
    const game = typedGame("lose-door");
    const { page, context } = await openPage(browser);
    const shown = await play(page, game, "lose-door");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "lose-door: the whole game");
    equal(await ending(page), english.lost, "lose-door: the page says the game was lost");
    check(await page.evaluate(() => document.activeElement?.id === "new-game"),
      "lose-door: the focus is on New game");
    await page.reload();
    await settled(page);
    equal(await shownText(page), writtenBefore(game, 0), "reload after the end: a new game");
    await type(page, game.lines.slice(0, 3));
    await page.evaluate(() => document.getElementById("new-game")?.focus());
    await page.press("Enter");
    await settled(page);
    check((await ending(page)) === "", "New game: the ending is cleared");
    const again = typedGame("lose-wizard");
    const replayed = await play(page, again, "New game: lose-wizard");
    if (replayed !== null) equal(replayed, shownBefore(again, again.lines.length), "New game: the whole game");
    await context.close();
  },

  async "letters at a question: the 106 report and the ending say so; accessible after it"() {
    const game = typedGame("letters");
    const { page, context } = await openPage(browser, { options: SMALL });
    const shown = await play(page, game, "letters");
    if (shown !== null) {
      const before = shownBefore(game, game.lines.length);
      if (equal(shown.slice(0, before.length), before, "letters: before the report")) {
        const report = shown.slice(before.length);
        check(game.report !== null && new RegExp(game.report).test(report), `letters: the report ${JSON.stringify(report)}`);
      }
    }
    equal(await ending(page), english.stopped(game.status), "letters: the page names error 106");
    await noSidewaysScroll(page, "report at 360 px");
    await accessible(page, "after a run-time error");
    await context.close();
  },

  "the page comes with the first prompt; one foretold wrong shows what the game writes": needs(["routes"], async () => {
    const game = typedGame("lose-door");
    const prompt = game.chunks[0];
    const html = await (await fetch(`${origin}/`)).text();
    check(html.includes(`<pre id="output" lang="bg-Latn">${prompt}</pre>`), "the page's HTML holds the prompt");
    const wrong = {
      "a byte that differs": prompt.replace("si:", "si?"),
      "more than the game writes before it reads": `${prompt}and more`,
      "less": prompt.slice(0, 10),
      "a character the game never writes": `Ђ${prompt}`,
    };
    for (const [what, foretold] of Object.entries(wrong)) {
      const body = html.replace(`>${prompt}</pre>`, `>${foretold}</pre>`);
      const own = await browser.newContext({ routes: [{ url: `${origin}/`, status: 200, contentType: "text/html", body }] });
      const { page: wrongPage } = await openPage(browser, { context: own });
      equal(await shownText(wrongPage), prompt, `foretold ${what}: the screen once the game waits`);
      const shown = await play(wrongPage, game, `foretold ${what}`);
      if (shown !== null) equal(shown, shownBefore(game, game.lines.length), `foretold ${what}: the whole game`);
      await own.close();
    }
  }),

  async "a name in Cyrillic and Japanese comes back intact in every line"() {
    const game = typedGame("lose-wizard", { hero: "Иван Ђорђе 日本" });
    const { page, context } = await openPage(browser, { options: SMALL });
    const shown = await play(page, game, "name");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "name: the whole game");
    await noSidewaysScroll(page, "name at 360 px");
    await context.close();
  },

  async "a reload gives the same screen, and the game goes on to the same end"() {
    const blanks = withBlankLines(win, doorAnswer, 3);
    /** @type {[string, import("./models.mjs").TypedGame, number][]} */
    const points = [
      ["after the name", win, 1],
      ["between blank lines before an answer", blanks, doorAnswer + 2],
      ["in level 2", win, inLevel2],
    ];
    for (const [where, game, at] of points) {
      const { page, context } = await openPage(browser);
      await type(page, game.lines.slice(0, at));
      await page.reload();
      await settled(page);
      if (equal(await shownText(page), shownBefore(game, at), `reload ${where}: the screen`)) {
        check((await status(page)).includes(english.resumed), `reload ${where}: the page says it resumed`);
        const shown = await play(page, game, `reload ${where}`, { from: at, resumed: true });
        if (shown !== null) equal(shown, shownBefore(game, game.lines.length), `reload ${where}: the whole game`);
      }
      await context.close();
    }
  },

  async "saved answers replay in the native game; the saved transcript is the console's"() {
    const { page, context } = await openPage(browser);
    await type(page, win.lines.slice(0, inLevel2));
    const answers = await saved(page, "#save-answers");
    equal(answers.name, "igra-answers.txt", "the answers' file name");
    equal(asText(answers.bytes), answersOf(win.lines.slice(0, inLevel2)),
      "the saved answers: every line typed, with its LF");
    const midway = nativeGame(answers.bytes);
    const written = writtenBefore(win, inLevel2);
    equal(midway.output.toString("utf8").slice(0, written.length), written,
      "the saved answers in the native game: what the page showed of the game");
    await type(page, win.lines.slice(inLevel2));
    const transcript = await saved(page, "#save-transcript");
    equal(transcript.name, "igra-transcript.txt", "the transcript's file name");
    const whole = nativeGame((await saved(page, "#save-answers")).bytes);
    check(whole.status === 0, "the won game's answers: status 0 in the native game");
    equal(asText(transcript.bytes), asText(whole.output), "the saved transcript against the native game");
    equal(asText(transcript.bytes), writtenBefore(win, win.lines.length), "the saved transcript against the model");
    await context.close();
  },

  async "an opened file plays as standard input would: every example, any line end, byte 26"() {
    const files = exampleFiles();
    const text = asText(winFile);
    files.push(
      ["win with CR LF", fromText(text.replaceAll("\n", "\r\n"))],
      ["win with lone CR", fromText(text.replaceAll("\n", "\r"))],
      ["win with blank lines before each answer", fromText(text.replace(/^(\d+)$/gm, "\n \t\n$1"))],
      ["win cut by byte 26", fromText(`${text.slice(0, 200)}\x1a${text.slice(200)}`)],
      ["binary", Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 7919 + 13) % 256))],
    );
    const { page, context } = await openPage(browser);
    for (const [name, bytes] of files) {
      await openAnswers(page, name, bytes);
      const expected = nativeGame(bytes);
      const shown = sameReport(expected.output.toString("utf8"));
      equal(sameReport(await shownText(page)), shown, `${name}: the screen`);
      if (name.endsWith(".txt")) {
        const game = typedGame(name.slice(0, -4));
        equal(shown, writtenBefore(game, game.lines.length), `${name}: the native game against the model`);
      }
      // A file that ends in a lone CR leaves the game waiting to see whether
      // an LF follows, as a terminal's keyboard after the file would.
      if (await page.evaluate(() => document.body.dataset.state === "waiting")) {
        check(name.includes("lone CR"), `${name}: the game waits after the file`);
        await type(page, [""]);
      }
      const said = expected.status === 0 ? [english.won, english.lost] : [english.stopped(expected.status ?? -1)];
      check(said.includes(await ending(page)), `${name}: the ending says status ${expected.status}`);
      equal(sameReport(asText((await saved(page, "#save-transcript")).bytes)), sameReport(asText(expected.output)),
        `${name}: the saved transcript`);
    }
    await context.close();
  },

  async "a file that ends before the game: the player types on; a dropped file opens too"() {
    const { page, context } = await openPage(browser);
    await openAnswers(page, "part.txt", Buffer.from(answersOf(win.lines.slice(0, inLevel2))));
    equal(await shownText(page), writtenBefore(win, inLevel2), "part of a file: what the game wrote");
    equal(await focused(page), controlFor(win, inLevel2), "part of a file: the focus");
    const before = await shownText(page);
    await type(page, win.lines.slice(inLevel2));
    const rest = { lines: win.lines.slice(inLevel2), chunks: ["", ...win.chunks.slice(inLevel2 + 1)] };
    equal(await shownText(page), before + shownBefore(rest, rest.lines.length), "typing on after the file");
    equal(await ending(page), english.won, "typing on: the game is won");
    const lose = fs.readFileSync(path.join(top, "examples/lose-door.txt"));
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], "lose-door.txt"));
      const drop = new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true });
      document.getElementById("screen")?.dispatchEvent(drop);
    }, Array.from(lose));
    await page.waitFor(() => document.body.dataset.state === "ended");
    equal(await shownText(page), nativeGame(lose).output.toString("utf8"), "a dropped file: the screen");
    await context.close();
  },

  async "two tabs play their own games; the kept game is the one typed into last"() {
    const context = await browser.newContext();
    const first = await openPage(browser, { context });
    await type(first.page, win.lines.slice(0, 5));
    const second = await openPage(browser, { context });
    equal(await shownText(second.page), shownBefore(win, 5), "a second tab resumes the kept game");
    await second.page.click("#new-game");
    await settled(second.page);
    const other = typedGame("lose-door", { hero: "Boris" });
    await type(second.page, other.lines.slice(0, 3));
    await type(first.page, win.lines.slice(5, 7));
    const third = await openPage(browser, { context });
    equal(await shownText(third.page), shownBefore(win, 7), "a third tab: the first tab's game, typed into last");
    await type(second.page, other.lines.slice(3, 4));
    await third.page.reload();
    await settled(third.page);
    equal(await shownText(third.page), shownBefore(other, 4), "after the second tab types: its game");
    await context.close();
  },

  "storage that throws: the game plays on and the page says once it will not be kept": needs(["initScripts"], async () => {
    const refusals = {
      "a full quota": () => {
        Storage.prototype.setItem = () => {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
      },
      "storage blocked": () => {
        Object.defineProperty(window, "localStorage", {
          get() {
            throw new DOMException("Access is denied for this document.", "SecurityError");
          },
        });
      },
    };
    for (const [what, refuse] of Object.entries(refusals)) {
      const context = await browser.newContext({ initScripts: [refuse] });
      const { page } = await openPage(browser, { context });
      await play(page, win, what, { until: 5 });
      const said = await status(page);
      check(said.includes(english.refused), `${what}: the status says so (${JSON.stringify(said)})`);
      check(said.split(english.refused).length === 2, `${what}: said once`);
      const shown = await play(page, win, what, { from: 5 });
      if (shown !== null) equal(shown, shownBefore(win, win.lines.length), `${what}: the whole game`);
      await context.close();
    }
  }),

  async "the screen keeps whole characters around a cut, and at most its line limit"() {
    // A name of two-byte characters, many times what a run shows of its ends.
    const hero = "Ђорђе".repeat(RUN_END);
    const game = typedGame("lose-door", { hero });
    const { page, context } = await openPage(browser);
    await type(page, game.lines);
    const shown = await shownText(page);
    check(!shown.includes("\ufffd"), "a long Cyrillic name: no character cut in two");
    const marks = await page.evaluate(() => [...document.querySelectorAll("#output .cut")].map((mark) => mark.textContent ?? ""));
    const counted = marks.map((mark) => Number(mark.replace(/\D/g, "")));
    check(marks.length > 0 && marks.every((mark, i) => mark === english.bytesNotShown(counted[i])),
      `a long Cyrillic name: marks where a line is cut (${JSON.stringify(marks.slice(0, 2))})`);
    const at = shown.split("\n").findIndex((text) => text.includes(marks[0]));
    const whole = shownBefore(game, game.lines.length).split("\n")[at];
    check(Buffer.byteLength(shown.split("\n")[at].replace(marks[0], "")) + counted[0] === Buffer.byteLength(whole),
      "a long Cyrillic name: the mark counts exactly the bytes left out");
    equal(asText((await saved(page, "#save-transcript")).bytes), asText(Buffer.from(writtenBefore(game, game.lines.length))),
      "a long Cyrillic name: the saved transcript has every byte");
    await page.click("#new-game");
    await settled(page);
    // Blank lines at a question: the game reads past them for its number,
    // and each is echoed, a line of its own, until the screen is full.
    const question = win.questions[0];
    const blanks = withBlankLines(win, question, LINE_LIMIT + 500);
    const typed = question + LINE_LIMIT + 500;
    await type(page, blanks.lines.slice(0, question));
    await page.evaluate((count) => {
      const field = /** @type {HTMLInputElement} */ (document.getElementById("line"));
      const form = /** @type {HTMLFormElement} */ (document.getElementById("line-form"));
      for (let i = 0; i < count; i++) {
        field.value = "";
        form.requestSubmit();
      }
    }, typed - question);
    await settled(page);
    const all = shownBefore(blanks, typed).split(/(?<=\n)/);
    const lines = await page.evaluate(() => document.querySelectorAll("#output .line").length);
    equal(String(lines), String(LINE_LIMIT), `${typed - question} blank lines at a question: the lines kept`);
    equal(await shownText(page), `${english.linesNotShown(all.length - LINE_LIMIT)}\n${all.slice(-LINE_LIMIT).join("")}`,
      `${typed - question} blank lines at a question: the screen, with a mark at the top for the lines that went`);
    await type(page, blanks.lines.slice(typed, typed + 1));
    check((await shownText(page)).endsWith(blanks.chunks[typed + 1]), "after the blank lines: the answer reaches the game");
    await context.close();
  },

  "the module typed wrongly by its host still plays; a missing or broken one, or no worker, says why": needs(["routes"], async () => {
    const module = fs.readFileSync(path.join(folder, "igra.wasm"));
    // Why the page says the game could not run: the module's address and
    // its HTTP status; or (null) the engine's own words, such as Chromium's
    // "WebAssembly.compile(): ..." or Firefox's "wasm validation error: ...".
    const couldNotRun = (/** @type {string | null} */ why) => (/** @type {string} */ shown) =>
      (why === null ? shown.startsWith(english.couldNotRun("")) && /^\S/.test(shown.slice(english.couldNotRun("").length))
        : shown === english.couldNotRun(why));
    // What the host answers for a file, what the page then says (the first
    // prompt: null), and a file held back a second (so that the worker
    // fails before the page's own script has run).
    /** @type {[string, Omit<Route, "url"> & {body: string | Buffer}, ((shown: string) => boolean) | null, string?][]} */
    const hosts = [
      ["igra.wasm", { status: 200, contentType: "application/octet-stream", body: module }, null],
      ["igra.wasm", { status: 404, body: "" }, couldNotRun("igra.wasm: HTTP 404")],
      ["igra.wasm", { status: 200, contentType: "application/wasm", body: module.subarray(0, 1000) }, couldNotRun(null)],
      ["worker.mjs", { status: 404, body: "" }, (shown) => shown.startsWith(english.couldNotRun("")), "page.mjs"],
    ];
    for (const [file, answer, said, held] of hosts) {
      const what = `${file} answered ${answer.status} ${answer.contentType ?? ""} (${answer.body.length} bytes)`;
      /** @type {Route[]} */
      const routes = [{ url: `${origin}/${file}`, ...answer }];
      if (held) routes.push({ url: `${origin}/${held}`, delay: 1000 });
      const context = await browser.newContext({ routes });
      if (said === null) {
        const { page } = await openPage(browser, { context });
        equal(await shownText(page), writtenBefore(win, 0), `${what}: the first prompt`);
      } else {
        // Not watched: the failed requests are the point.
        const page = await context.newPage();
        await page.goto(`${origin}/`);
        await page.waitFor(() => document.body.dataset.state === "ended");
        const shown = await ending(page);
        check(said(shown), `${what}: the page says ${JSON.stringify(shown)}`);
      }
      await context.close();
    }
  }),

  "a browser that will not post the compiled module to a worker: each game's worker compiles it": needs(["initScripts"], async () => {
    // As some Safari releases do.
    const refuse = () => {
      const post = Worker.prototype.postMessage;
      /** @this {Worker}  @param {any} message  @param {any[]} rest */
      Worker.prototype.postMessage = function postMessage(message, ...rest) {
        if (message?.module) throw new DOMException("The object can not be cloned.", "DataCloneError");
        return post.call(this, message, ...rest);
      };
    };
    const context = await browser.newContext({ initScripts: [refuse] });
    const { page } = await openPage(browser, { context });
    const game = typedGame("lose-door");
    const shown = await play(page, game, "refused module");
    if (shown !== null) equal(shown, shownBefore(game, game.lines.length), "refused module: the whole game");
    await page.click("#new-game");
    await settled(page);
    equal(await shownText(page), writtenBefore(game, 0), "refused module: a new game starts too");
    await context.close();
  }),

  "an 8 MB name: the screen stays bounded and the saved transcript is the console's": needs(["longLines"], async () => {
    const name = "Ivan".repeat(2 << 20);
    const { page, context } = await openPage(browser);
    await type(page, [name, ...win.lines.slice(1)]);
    equal(await ending(page), english.won, "8 MB name: the game is won");
    check((await status(page)).includes(english.tooLarge), "8 MB name: too large to keep, and said so");
    const kept = await shownText(page);
    check(kept.length < 2 << 20, `8 MB name: the screen holds ${kept.length} characters`);
    check(await page.evaluate(() => document.querySelectorAll("#output .cut").length) > 0,
      "8 MB name: marks where the screen cut");
    const answers = await saved(page, "#save-answers");
    check(answers.bytes.equals(Buffer.from(answersOf([name, ...win.lines.slice(1)]))),
      "8 MB name: the saved answers");
    const expected = nativeGame(answers.bytes);
    check((await saved(page, "#save-transcript")).bytes.equals(expected.output),
      "8 MB name: the saved transcript is the native game's");
    await context.close();
  }),
};

await run(cases, close);
