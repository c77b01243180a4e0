# SPDX-License-Identifier: BSD-2-Clause
"""Whole play-throughs of the three levels: every way to win, lose or pass.

Each row of CASES gives a case name, what it shows, the answers typed, and
the path it takes through the story (blocks of script.py, after the opening).
The input is built from the path: the name, then one line for every pause
and every answer, in the order the path reads them; the expected output is
what the path's blocks write.

Pause lines hold "ok" unless a row says otherwise.  A pause ignores its line,
but an answer never skips it (only blank lines are skipped before an answer),
so a read too many or too few anywhere before a path's last answer shifts
every later line onto the wrong kind of read and the output changes: an
answer meets "ok" (run-time error 106) or a pause swallows an answer.  The
rows whose description gives a number of lines lean on this to show how many
lines each level takes.  Reads after a run's last answer meet only pause
lines and the end of the input, and change nothing in the output, so no
whole input can tell how many of them there are.

The win and the losses (ENDINGS) are the games of the answer files in
examples/ (Enter at every pause), which derive.py writes from these rows.
Each is played one line at a time as well, where the game must have read
every line when it ends, and end by itself after its last.
"""

from collections.abc import Sequence

import script as s
from casekit import Case, Report
from script import Block

# The way through each level with the winning answers ------------------------

P1: list[Block] = [
    s.level1_start,
    s.door_prompt, s.door_right, s.tunnel,
    s.wizard_prompt, s.wizard_right,
    s.dragon_prompt, s.dragon_right,
    s.cave,
    s.assassin_prompt, s.assassin_right,
    s.castle_prompt, s.castle_explore,
    s.box_prompt, s.box_give,
]
P2: list[Block] = [
    s.level2_start,
    s.fight_prompt, s.fight_head,
    s.reward,
    s.sale_prompt, s.sale_open, s.sale_after,
    s.voyage,
    s.battle_prompt, s.battle_attack,
    s.tiger_prompt, s.tiger_fire,
    s.forest,
    s.chest_prompt, s.chest_break,
]
P3: list[Block] = [
    s.level3_start,
    s.horse_prompt, s.horse_feed,
    s.night,
    s.stone_prompt, s.stone_read,
    s.home_town,
    s.warlord_prompt, s.warlord_right,
    s.ending,
]
WIN = P1 + P2 + P3


def upto(path: list[Block], block: Block) -> list[Block]:
    """The path up to and including the block."""
    return path[: path.index(block) + 1]


def without(path: list[Block], *blocks: Block) -> list[Block]:
    """The path with the blocks left out (an answer that passes them by)."""
    assert all(b in path for b in blocks)
    return [b for b in path if b not in blocks]


# Other ways through a level, kept apart because their line counts matter.
P1_CASTLE_OTHER = upto(P1, s.castle_prompt)  # castle answer not 1 or 2
P1_BOX_OTHER = without(P1, s.box_give)  # box answer not 1, 2 or 3
P2_ALL_OTHER = without(P2, s.fight_head, s.sale_open, s.battle_attack, s.tiger_fire, s.chest_break)
P3_ALL_OTHER = without(P3, s.horse_feed, s.stone_read)

# Input lines each level reads, one answer a line (the opening reads 3).
assert len(s.reads([s.opening])) == 3
assert len(s.reads(P1)) == 30  # the winning answers
assert len(s.reads(P1_BOX_OTHER)) == 26  # box answer 4
assert len(s.reads(P1_CASTLE_OTHER)) == 23  # castle answer 7
assert len(s.reads(upto(P1, s.door_prompt) + [s.door_wrong])) == 11
assert len(s.reads(upto(P1, s.assassin_prompt) + [s.assassin_wrong])) == 20
assert len(s.reads(P2)) == 39  # the winning answers
assert len(s.reads(P2_ALL_OTHER)) == 34  # 3 at every choice
assert len(s.reads(P3)) == 16  # the winning answers
assert len(s.reads(P3_ALL_OTHER)) == 14  # 3 at every choice

# The answers -----------------------------------------------------------------

# The winning answers, level by level: the one place they are written.
WIN_ANSWERS = "6 284 72 35 1 3 / 1 1 1 1 1 / 1 1 10"


def questions(path: list[Block]) -> list[Block]:
    """The blocks of a path that end in a question, in order."""
    return [block for block in path if s.ASK in s.reads([block])]


# The winning answer at each question: {prompt block: answer}.
WINNING = dict(zip(questions(WIN), WIN_ANSWERS.replace("/", " ").split(), strict=True))


def answers_on(path: list[Block], changed: dict[Block, str] | None = None) -> str:
    """The answers typed on a path, the levels apart by "/": at each
    question the answer that `changed` ({prompt block: answer}) gives, else
    the winning one."""
    changed = changed or {}
    asked = questions(path)
    assert set(changed) <= set(asked), "a changed answer to no question on the path"
    by_level = [" ".join(changed.get(q, WINNING[q]) for q in asked if q in level)
                for level in (P1, P2, P3)]
    return " / ".join(part for part in by_level if part)


def answered(prompt: Block, answer: str, *then: Block) -> tuple[str, list[Block]]:
    """The answers and the path of a game played with the winning answers
    up to the question of `prompt`, `answer` there, then the blocks `then`."""
    path = upto(WIN, prompt)
    return answers_on(path, {prompt: answer}), path + list(then)


def passed_by(prompt: Block, answer: str, block: Block) -> tuple[str, list[Block]]:
    """The answers and the path of a won game in which `answer` at the
    question of `prompt` passes `block` by."""
    path = without(WIN, block)
    return answers_on(path, {prompt: answer}), path


# Bytes for the row options ---------------------------------------------------

# What the rows type at a pause, unless they say otherwise: a read too many
# or too few makes an answer meet it (run-time error 106).
PAUSE_LINE = b"ok"

# Lines after the end of a run, none of which may be read: each would be a
# wrong answer (or the start of a retried question) if it were.
UNREAD = b"2\n2\nabc\n"

# 300 bytes: blanks at both ends, a tab, every byte from 128 to 255.
LONG_NAME = b"  Ivan\tPetrov " + bytes(range(128, 256)) + (b"Asen Dragan " * 14)[:157] + b" "
assert len(LONG_NAME) == 300


def split_answers(answers: str) -> list[bytes]:
    """The answers of a string split at blanks and at "/" (between levels)."""
    return [a.encode() for a in answers.replace("/", " ").split()]


def blank_lines_then(answers: str) -> list[bytes]:
    """Each answer preceded by an empty line and a line of blanks and a tab."""
    return [b"\n \t \n" + a for a in split_answers(answers)]


# The table -------------------------------------------------------------------


def row(name: str, about: str, answers: str | Sequence[bytes], path: list[Block], *,
        hero: bytes = b"Ivan", pause: bytes | None = None, eol: bytes = b"\n",
        after: bytes = b"", report: Report | None = None, example: bool = False,
        stdin: str = "file") -> Case:
    """One case.

    answers: a string of answers (split_answers), or a list of the exact
      answer lines.
    path: the blocks after the opening; with a report, it ends at the prompt
      of the question whose answer stops the run.
    after: input after the last line the path reads, which must stay unread.
    pause: the line each pause reads: empty (Enter) for an example, else "ok".
    example: the game of examples/<name>.txt (name Ivan, Enter at pauses).
    """
    if pause is None:
        pause = b"" if example else PAUSE_LINE
    typed = split_answers(answers) if isinstance(answers, str) else list(answers)
    if example:
        assert (hero, pause, eol, after) == (b"Ivan", b"", b"\n", b"")
    blocks = [s.opening] + path
    lines = s.typed_lines(hero, blocks, typed, pause)
    data = b"".join(line + eol for line in lines) + after
    output = s.output(hero, blocks)
    if report is None:
        return Case(name, about, data, output, 0, stdin, answers=tuple(typed))
    return Case(name, about, data, (output, report), report.number, stdin,
                answers=tuple(typed))


def one_line_at_a_time(name: str, answers: str, path: list[Block]) -> Case:
    """An ending's game (name Ivan, Enter at every pause) fed one line at a
    time through a pipe that stays open."""
    blocks = [s.opening] + path
    typed = split_answers(answers)
    lines = s.typed_lines(b"Ivan", blocks, typed)
    return Case(f"one-line-at-a-time-{name}", f"examples/{name}.txt one line at a "
                f"time: before each line the game has written all it writes before "
                f"that read, it reads every line, and after the last it ends by itself",
                tuple(line + b"\n" for line in lines), tuple(s.chunks(b"Ivan", blocks)),
                stdin="lines", answers=tuple(typed))


def loss(name: str, about: str, prompt: Block, answer: str,
         last: Block) -> tuple[str, str, str, list[Block]]:
    """A row of ENDINGS for a lost game: the winning answers up to the
    question of `prompt`, `answer` there, and `last`, the block that ends it."""
    return (name, about, *answered(prompt, answer, last))


# The win and every way to lose: the answer files in examples/.
ENDINGS: list[tuple[str, str, str, list[Block]]] = [
    ("win", "the winning answers, Enter at every pause: the closing line and status 0",
     WIN_ANSWERS, WIN),
    loss("lose-door", "a wrong door answer: the zombie", s.door_prompt, "2", s.door_wrong),
    loss("lose-wizard", "a wrong wizard answer: the wizard kills the hero",
         s.wizard_prompt, "248", s.wizard_wrong),
    loss("lose-dragon-puzzle", "a wrong count of fireballs: the dragon burns the hero",
         s.dragon_prompt, "108", s.dragon_wrong),
    loss("lose-assassin", "a wrong assassin answer: killed, and the run ends with no last pause",
         s.assassin_prompt, "30", s.assassin_wrong),
    loss("lose-castle", "castle answer 2: the hero moves away and the assassin kills him",
         s.castle_prompt, "2", s.castle_flee),
    loss("lose-box-throw", "box answer 1: the broken box lets a monster eat the hero",
         s.box_prompt, "1", s.box_throw),
    loss("lose-box-swallow", "box answer 2: the hero chokes, and the castle's flight never shows",
         s.box_prompt, "2", s.box_swallow),
    loss("lose-dragon-fight", "fight answer 2: the blow to the stomach kills the hero",
         s.fight_prompt, "2", s.fight_stomach),
    loss("lose-sale", "selling the chest: the run ends on that text, no line break, no pause",
         s.sale_prompt, "2", s.sale_sell),
    loss("lose-sea-battle", "surrender at sea: lost", s.battle_prompt, "2", s.battle_surrender),
    loss("lose-buried-chest", "keeping the buried chest: the cannibals",
         s.chest_prompt, "2", s.chest_keep),
    loss("lose-horse", "not feeding the horse: the cannibals catch the hero",
         s.horse_prompt, "2", s.horse_refuse),
    loss("lose-stone", "not reading the sheet: left on the island",
         s.stone_prompt, "2", s.stone_refuse),
    loss("lose-warlord", "a wrong equation answer (the right side, 300): killed",
         s.warlord_prompt, "300", s.warlord_wrong),
]

CASES = [row(name, about, answers, path, example=True)
         for name, about, answers, path in ENDINGS]
CASES += [one_line_at_a_time(name, answers, path) for name, _, answers, path in ENDINGS]

CASES += [
    # Lines read per level; a shifted read turns an answer into "ok".
    row("reads-win", "the winning answers: 30, 39 and 16 lines for levels 1 to 3",
        WIN_ANSWERS, WIN, after=UNREAD),
    row("reads-other-answers", "3 at every choice: 30 lines, then 34 in level 2 and 14 in level 3",
        answers_on(P1 + P2_ALL_OTHER + P3_ALL_OTHER,
                   {q: "3" for q in questions(P2 + P3) if q is not s.warlord_prompt}),
        P1 + P2_ALL_OTHER + P3_ALL_OTHER, after=UNREAD),
    row("castle-7", "castle answer 7: level 1 reads 23 lines and level 2 follows the prompt",
        answers_on(P1_CASTLE_OTHER + P2 + P3, {s.castle_prompt: "7"}), P1_CASTLE_OTHER + P2 + P3),
    row("box-4", "box answer 4: level 1 reads 26 lines and level 2 follows the prompt",
        answers_on(P1_BOX_OTHER + P2 + P3, {s.box_prompt: "4"}), P1_BOX_OTHER + P2 + P3),
    row("door-fraction", "door answer 6.5 loses; level 1 reads 11 lines",
        *answered(s.door_prompt, "6.5", s.door_wrong), after=UNREAD),
    row("assassin-140", "assassin answer 140 loses; level 1 reads 20 lines and no last pause",
        *answered(s.assassin_prompt, "140", s.assassin_wrong), after=UNREAD),

    # Answers that pass a choice by: no text of their own, the story goes on.
    row("fight-3", "fight answer 3: no fight text, on to the reward",
        *passed_by(s.fight_prompt, "3", s.fight_head)),
    row("fight-0", "fight answer 0: no fight text, on to the reward",
        *passed_by(s.fight_prompt, "0", s.fight_head)),
    row("fight-negative", "fight answer -1: no fight text, on to the reward",
        *passed_by(s.fight_prompt, "-1", s.fight_head)),
    row("fight-fraction", "fight answer 1.5: no fight text, on to the reward",
        *passed_by(s.fight_prompt, "1.5", s.fight_head)),
    row("sale-3", "sale answer 3: no chest text, one pause, on to the voyage",
        *passed_by(s.sale_prompt, "3", s.sale_open)),
    row("tiger-7", "tiger answer 7: no success line, on into the forest",
        *passed_by(s.tiger_prompt, "7", s.tiger_fire)),
    row("chest-3", "buried chest answer 3: level 3 starts right after the answer",
        *passed_by(s.chest_prompt, "3", s.chest_break)),
    row("horse-5", "horse answer 5: no taming line, past the cannibals",
        *passed_by(s.horse_prompt, "5", s.horse_feed)),
    row("stone-0", "stone answer 0: no portal line, on to the home town",
        *passed_by(s.stone_prompt, "0", s.stone_read)),

    # Forms of an answer: the number counts, not how it is typed.
    row("door-decimal", "door answer 6.0 opens the door", "6.0 0",
        upto(P1, s.wizard_prompt) + [s.wizard_wrong]),
    row("door-leading-zero", "door answer 06 opens the door", "06 0",
        upto(P1, s.wizard_prompt) + [s.wizard_wrong]),
    row("door-plus", "door answer +6 opens the door", "+6 0",
        upto(P1, s.wizard_prompt) + [s.wizard_wrong]),
    row("door-exponent", "door answer 6e0 opens the door", "6e0 0",
        upto(P1, s.wizard_prompt) + [s.wizard_wrong]),
    row("door-long-token", "door answer of 300 zeros and a 6: the whole token counts, 6",
        [b"0" * 300 + b"6", b"0"], upto(P1, s.wizard_prompt) + [s.wizard_wrong]),
    row("door-two-numbers", "door line '6 5': 6 counts, 5 is dropped with the line",
        [b"6 5", b"0"], upto(P1, s.wizard_prompt) + [s.wizard_wrong]),
    row("blank-lines", "an empty line and a line of blanks before every answer are skipped",
        blank_lines_then(WIN_ANSWERS), WIN),

    # The name and the line ends through a whole won game.
    row("empty-name", "an empty name: every name piece writes nothing",
        WIN_ANSWERS, WIN, hero=b""),
    row("long-name", "a 300-byte name with blanks, a tab and bytes above 127, written back whole",
        WIN_ANSWERS, WIN, hero=LONG_NAME),
    row("crlf", "CR LF line ends through a won game, through a pipe",
        WIN_ANSWERS, WIN, eol=b"\r\n", stdin="pipe"),
    row("cr", "lone CR line ends through a won game",
        WIN_ANSWERS, WIN, eol=b"\r"),

    # Answers that stop the run: the report follows the prompt.
    row("level1-not-a-number", "door answer abc: run-time error 106",
        *answered(s.door_prompt, "abc"), report=s.stopped_in("level1", 106), after=UNREAD),
    row("level1-overflow", "door answer 1e400: run-time error 205",
        *answered(s.door_prompt, "1e400"), report=s.stopped_in("level1", 205), after=UNREAD),
    row("level2-not-a-number", "sea battle answer abc: run-time error 106",
        *answered(s.battle_prompt, "abc"), report=s.stopped_in("level2", 106), after=UNREAD),
    row("level2-overflow", "sea battle answer 1e400: run-time error 205",
        *answered(s.battle_prompt, "1e400"), report=s.stopped_in("level2", 205), after=UNREAD),
    row("level3-not-a-number", "warlord answer abc: run-time error 106",
        *answered(s.warlord_prompt, "abc"), report=s.stopped_in("level3", 106), after=UNREAD),
    row("level3-overflow", "warlord answer 1e400: run-time error 205",
        *answered(s.warlord_prompt, "1e400"), report=s.stopped_in("level3", 205), after=UNREAD),
]
