// SPDX-License-Identifier: BSD-2-Clause
// What the transcript models (tests/transcripts) say of games, for the
// page's tests: games typed a line at a time (tests/support/typed_games.py)
// and what follows from them, and the answer files written from the
// models (examples/).  Node's own modules only: the tests that need no
// browser (async_host_test.mjs) use it as the browser tests do.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

/** The top of the source tree. */
export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

/** What the game reads a line for, as it tells the page.
    @typedef {"name" | "pause" | "number"} Awaited */

/**
 * A game typed a line at a time.
 * @typedef {object} TypedGame
 * @property {string[]} lines  the typed lines, without their line ends
 * @property {Awaited[]} awaited  what the game reads each line for
 * @property {string[]} chunks  what the game writes before the first line and after each
 * @property {number[]} levels  the index of the first line that each level reads
 *   (levels 1, 2 and 3, as far as the game goes)
 * @property {number[]} questions  the indexes of the lines that answer a question
 * @property {number} status  the exit status
 * @property {string | null} report  for a stopped run, the pattern of its report
 */

/** The game of `ending` (a row of the models' endings: "win",
    "lose-door", ..., or "letters": `answers` at the first question, "abc"
    by default), typed by `hero`.
    @param {string} ending  @param {{hero?: string, answers?: string}} [options]
    @returns {TypedGame} */
export function typedGame(ending, { hero = "Ivan", answers } = {}) {
  const args = [path.join(top, "tests/support/typed_games.py"), "--hero", hero, ending];
  if (answers) args.push(answers);
  /** @type {Omit<TypedGame, "questions">} */
  const game = JSON.parse(execFileSync("python3", args, { encoding: "utf8", maxBuffer: 1 << 30 }));
  const questions = game.awaited.flatMap((what, i) => (what === "number" ? [i] : []));
  return { ...game, questions };
}

/** What the game writes before line `count` is typed.
    @param {Pick<TypedGame, "chunks">} game  @param {number} count */
export function writtenBefore(game, count) {
  return game.chunks.slice(0, count + 1).join("");
}

/** What a console shows before line `count` is typed: the chunks, and each
    typed line echoed with its line end.
    @param {Pick<TypedGame, "lines" | "chunks">} game  @param {number} count */
export function shownBefore(game, count) {
  let text = game.chunks[0];
  for (let i = 0; i < count; i++) text += `${game.lines[i]}\n${game.chunks[i + 1]}`;
  return text;
}

/** The lines as a file of answers holds them, each with its LF.
    @param {string[]} lines */
export const answersOf = (lines) => lines.map((line) => `${line}\n`).join("");

/** The game with `count` blank lines typed before line `at` (where they
    are read for what line `at` is).
    @param {TypedGame} game  @param {number} at  @param {number} count
    @returns {TypedGame} */
export function withBlankLines(game, at, count) {
  /** @type {string[]} */
  const blanks = Array(count).fill("");
  return {
    ...game,
    lines: [...game.lines.slice(0, at), ...blanks, ...game.lines.slice(at)],
    awaited: [...game.awaited.slice(0, at), ...blanks.map(() => game.awaited[at]), ...game.awaited.slice(at)],
    chunks: [...game.chunks.slice(0, at + 1), ...blanks, ...game.chunks.slice(at + 1)],
  };
}

/** The control that has the focus when the game reads line `i` of `game`:
    the Continue button at a pause, the line field otherwise; but at a
    pause right after a typed line, or in a game `resumed` (reloaded) at
    line i, the field still, which keeps the focus until the player sends
    an empty line or takes up Continue.
    @param {Pick<TypedGame, "lines" | "awaited">} game  @param {number} i
    @param {{resumed?: number}} [options] */
export const controlFor = (game, i, { resumed = -1 } = {}) =>
  (game.awaited[i] === "pause" && !(i > 0 && game.lines[i - 1] !== "") && i !== resumed ? "continue" : "line");

/** The answer files of examples/ (written from the models), by name, in
    the order of their names: [name, bytes].
    @returns {[string, Buffer][]} */
export function exampleFiles() {
  const folder = path.join(top, "examples");
  return fs.readdirSync(folder).filter((name) => name.endsWith(".txt")).sort()
    .map((name) => [name, fs.readFileSync(path.join(folder, name))]);
}
