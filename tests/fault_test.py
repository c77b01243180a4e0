#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Runs the igra binary in hostile surroundings and checks every byte.

Each case sets up one kind of standard input or output that a console
program meets in the wild (a non-blocking pipe, a reader that drains slowly,
a terminal, input that arrives one line at a time) and plays a game through
it.  The expected output bytes come from the play-through helpers in
tests/transcripts (script.py), never from the binary under test; standard
error must stay empty.  Deadlines only guard against hangs.

  fault_test.py --binary build/test/igra --list
  fault_test.py --binary build/test/igra [--prefix "qemu-aarch64 -L /x"] [CASE...]

With no CASE every case runs.  A case that a target cannot have (what only
POSIX systems have, say) is skipped, with its reason, as
tests/support/blackbox.py decides.
"""

import dataclasses
import os
import pathlib
import sys
from collections.abc import Callable

HERE = pathlib.Path(__file__).resolve().parent
sys.path[:0] = [str(HERE / "support"), str(HERE / "transcripts")]

import blackbox  # noqa: E402
import levels  # noqa: E402
import script  # noqa: E402
from blackbox import Outcome, Target  # noqa: E402
from casekit import Report  # noqa: E402
from script import Block  # noqa: E402

# A case's check: the problems of a run against the target; may raise Skip.
Check = Callable[[Target], list[str]]

EXAMPLES = HERE.parent / "examples"

WIN_ANSWERS = levels.split_answers(levels.WIN_ANSWERS)

# How long the player thinks before typing at a non-blocking standard
# input, and the share of that time the game may use the CPU meanwhile:
# waiting must not spin.
THINK_SECONDS = 1.0
MOST_BUSY = 0.2

# How long a game has to end once its input has ended; one that runs on
# past that spins on the end of its input.
END_SECONDS = 5.0


def winning_game(name: bytes) -> tuple[list[bytes], list[bytes]]:
    """The lines a winning game reads (without line ends) and what the game
    writes before the first read and after each: len(chunks) == len(lines) + 1."""
    blocks = [script.opening] + levels.WIN
    return script.typed_lines(name, blocks, WIN_ANSWERS), script.chunks(name, blocks)


def pipe_plan(lines: list[bytes], chunks: list[bytes],
              eol: bytes) -> tuple[list[tuple[bytes, bytes | None]], bytes]:
    """The plan of a game fed through a pipe, one line at a time.

    After a lone CR the game cannot yet tell whether an LF follows: the
    operation that read the line finishes only when the next byte arrives.
    So each later line goes in two writes, its first byte, which must be
    enough for the game to write what follows the line before, and the rest;
    after the last line standard input is closed to end the game.
    """
    if eol != b"\r":
        return blackbox.line_plan([line + eol for line in lines], chunks)
    plan: list[tuple[bytes, bytes | None]] = [(chunks[0], lines[0] + eol)]
    for index, line in enumerate(lines[1:], 1):
        typed = line + eol
        plan.append((b"".join(chunks[:index]), typed[:1]))
        if typed[1:]:
            plan.append((b"".join(chunks[:index + 1]), typed[1:]))
    plan.append((b"".join(chunks[:-1]), None))
    return plan, b"".join(chunks)


def spin_problems(outcome: Outcome, waited_for: str) -> list[str]:
    """The problem of a game that used the CPU while it waited, as
    run_lines measured it (Outcome.busy), for `waited_for`."""
    if outcome.busy is None or outcome.busy <= MOST_BUSY:
        return []
    return [f"while it waited {THINK_SECONDS} s for {waited_for} the game used the CPU "
            f"{outcome.busy:.0%} of the time (at most {MOST_BUSY:.0%}): it spins"]


# Cases ------------------------------------------------------------------------


def one_line_at_a_time(eol: bytes, nonblocking: bool = False) -> Check:
    """A winning game fed one line at a time, ended by `eol`, through a pipe
    (non-blocking, with pauses and a time to think, when asked)."""
    def run(target: Target) -> list[str]:
        target.posix_only("select() on a pipe", host_only=not nonblocking)
        lines, chunks = winning_game(b"Ivan")
        plan, final = pipe_plan(lines, chunks, eol)
        # A short pause before each line lets a non-blocking read find the
        # pipe empty first.
        outcome = blackbox.run_lines(target, plan, final, nonblocking_stdin=nonblocking,
                                     pause=0.005 if nonblocking else 0,
                                     think=THINK_SECONDS if nonblocking else 0)
        return outcome.check(0) + spin_problems(outcome, "the name")
    return run


def nonblocking_end_at_question(target: Target) -> list[str]:
    """Refused reads, then the end of input at the door's question: the
    report at once, not a wait for more."""
    target.posix_only("a non-blocking pipe")
    path = [script.opening] + levels.upto(levels.P1, script.door_prompt)
    typed: list[bytes | None] = [line + b"\n"
                                 for line in script.typed_lines(b"Ivan", path[:-1], [])]
    plan, story = blackbox.line_plan(typed + [None], script.chunks(b"Ivan", path))
    # Each pause is long enough for the game's read to find the pipe empty
    # first, also under an emulator.
    outcome = blackbox.run_lines(target, plan, story, report=script.stopped_in("level1", 106),
                                 nonblocking_stdin=True, pause=0.05, think=THINK_SECONDS,
                                 think_at=len(typed), end_within=END_SECONDS)
    return outcome.check(106) + spin_problems(outcome, "the answer")


def slow_reader(target: Target) -> list[str]:
    target.posix_only("a non-blocking pipe")
    name = bytes(33 + i % 94 for i in range(1 << 20))
    game = (EXAMPLES / "win.txt").read_bytes()
    game = name + game[game.index(b"\n"):]
    expected = script.output(name, [script.opening] + levels.WIN)
    outcome = blackbox.run_fed(target, game, stdout="slow")
    problem = blackbox.compare(expected, outcome.stdout)
    return outcome.check(0) + ([problem] if problem else [])


def terminal(keys_for_name: bytes, name: bytes) -> Check:
    """A winning game typed on a terminal, key by key, Enter as CR."""
    def run(target: Target) -> list[str]:
        target.posix_only("a pseudo-terminal")
        lines, chunks = winning_game(name)
        keys = [keys_for_name] + [line + b"\r" for line in lines[1:]]
        return blackbox.run_terminal(target, keys, chunks).check(0)
    return run


def same_every_time(report: Report, prompt: Block | None = None, answer: str = "") -> Check:
    """A game that stops with a run-time error, run five times, each with
    the stack placed elsewhere (a larger environment): the same bytes and
    status every time, the story as the game tells it, then the report.

    prompt, answer: the game is won up to the question of `prompt`, where
      `answer` stops the run; with no prompt, standard input is a directory,
      and the first read fails at the name prompt.
    """
    def run(target: Target) -> list[str]:
        if prompt is None:
            target.posix_only("a directory as standard input")
            stdin, data, story = "directory", b"", script.name_prompt()
        else:
            answers, blocks = levels.answered(prompt, answer)
            path = [script.opening] + blocks
            lines = script.typed_lines(b"Ivan", path, levels.split_answers(answers))
            stdin, data = "file", b"".join(line + b"\n" for line in lines)
            story = script.output(b"Ivan", path)
        problems: list[str] = []
        outputs: list[bytes] = []
        for run_index in range(5):
            env = dict(os.environ, IGRA_FAULT_TEST_PADDING="x" * (run_index * 4099))
            outcome = blackbox.run_fed(target, data, stdin=stdin, env=env)
            problems += [f"run {run_index + 1}: {problem}"
                         for problem in outcome.check(report.number)]
            outputs.append(outcome.stdout)
        problem = blackbox.compare(story, outputs[0], report)
        if problem:
            problems.append("not the story and then the report: " + problem)
        for index, output in enumerate(outputs[1:], 2):
            if output != outputs[0]:
                problems.append(f"run {index} differs from run 1: "
                                + blackbox.first_difference(outputs[0], output))
        return problems
    return run


@dataclasses.dataclass(frozen=True)
class Case:
    name: str
    about: str
    run: Check


CASES = [
    Case("slow-reader", "standard output a non-blocking pipe drained slowly, a "
         "1 MiB name and a winning game: the whole output, status 0", slow_reader),
    Case("nonblocking-stdin", "standard input a non-blocking pipe fed one line "
         "at a time with pauses: a normal winning game, and no CPU time spent "
         "while the game waits", one_line_at_a_time(b"\n", nonblocking=True)),
    Case("nonblocking-stdin-end", "standard input a non-blocking pipe fed one "
         "line at a time with pauses, then closed at the door's question: run-time "
         "error 106 at once, and no CPU time spent while the game waits",
         nonblocking_end_at_question),
    Case("interactive-lf", "a winning game fed one LF line at a time: before "
         "each line the game has written all it writes before that read",
         one_line_at_a_time(b"\n")),
    Case("interactive-crlf", "the same with CR LF line ends",
         one_line_at_a_time(b"\r\n")),
    Case("interactive-cr", "the same with lone CR line ends: each read ends "
         "only when the next byte shows that no LF follows the CR",
         one_line_at_a_time(b"\r")),
    Case("terminal-win", "a winning game typed key by key on a terminal, the "
         "terminal's settings untouched", terminal(b"Ivan\r", b"Ivan")),
    Case("terminal-ctrl-d", "Ctrl-D at the name prompt: an empty name, then the "
         "game waits at the next pause and is won from there",
         terminal(b"\x04", b"")),
    Case("same-106", "an answer that is not a number in level 3, five runs: "
         "byte-identical output", same_every_time(
             script.stopped_in("level3", 106), script.warlord_prompt, "x")),
    Case("same-205", "an overflowing answer in level 2, five runs: "
         "byte-identical output", same_every_time(
             script.stopped_in("level2", 205), script.battle_prompt, "1e400")),
    Case("same-read-error", "standard input a directory, five runs: "
         "byte-identical output", same_every_time(script.stopped_in("opening", 21))),
]


if __name__ == "__main__":
    sys.exit(blackbox.main(__doc__, "fault tests", {case.name: case for case in CASES},
                           lambda case, target, args: case.run(target)))
