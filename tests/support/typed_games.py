#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Prints, as JSON, games typed one line at a time, with what the game
writes before the first line and after each, built from the transcript
models in tests/transcripts (never from the game).  The page's tests
(through web/test/models.mjs) type these lines and compare what the page
shows.

    python3 tests/support/typed_games.py [--hero NAME] ENDING [ANSWERS]

ENDING is a row of levels.ENDINGS (win, lose-door, ...) played with its own
answers, or "letters": the name, then ANSWERS (default "abc") at the first
question, which stops the run with run-time error 106.  The JSON holds the
typed lines, what the game reads each of them for ("name", "pause" or
"number", as the game tells the page), the written chunks (one more than
the lines, all text), where each level starts (the index of the first line
it reads, for each level the game reaches), the exit status, and for a
stopped run the pattern its report must match.
"""

import argparse
import json
import pathlib
import sys
from typing import Any

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "transcripts"))

import levels  # noqa: E402
import script as s  # noqa: E402
from script import Block  # noqa: E402

# What the game tells the page it reads for, at each kind of read.
AWAITED = {s.ASK_NAME: "name", s.PAUSE: "pause", s.ASK: "number"}


def level_starts(blocks: list[Block]) -> list[int]:
    """The index of the first line that each level the blocks reach reads."""
    firsts = (levels.P1[0], levels.P2[0], levels.P3[0])
    starts: list[int] = []
    count = 0
    for block in blocks:
        if block in firsts:
            starts.append(count)
        count += len(s.reads([block]))
    return starts


def game(hero: bytes, ending: str, answers: str | None) -> dict[str, Any]:
    """The game of `ending` typed by `hero` (with `answers`), as the JSON
    object the module's description tells."""
    report = None
    if ending == "letters":
        path = levels.upto(levels.P1, s.door_prompt)
        typed = [(answers or "abc").encode()]
        report = s.stopped_in("level1", 106)
    else:
        rows = {name: (row_answers, path) for name, _, row_answers, path in levels.ENDINGS}
        if ending not in rows:
            raise SystemExit(f"no such ending: {ending}")
        row_answers, path = rows[ending]
        typed = levels.split_answers(answers or row_answers)
    blocks = [s.opening] + path
    lines = s.typed_lines(hero, blocks, typed)
    chunks = s.chunks(hero, blocks)
    reads = s.reads(blocks)
    return {
        "lines": [line.decode() for line in lines],
        "awaited": [AWAITED[read] for read in reads],
        "chunks": [chunk.decode() for chunk in chunks],
        "levels": level_starts(blocks),
        "status": report.number if report else 0,
        # The report's form, as a JavaScript regular expression source.
        "report": report.pattern().pattern.decode().replace(r"\Z", "$") if report else None,
    }


def main() -> None:
    parser = argparse.ArgumentParser(description=str(__doc__).splitlines()[0])
    parser.add_argument("--hero", default="Ivan")
    parser.add_argument("ending")
    parser.add_argument("answers", nargs="?")
    args = parser.parse_args()
    print(json.dumps(game(args.hero.encode(), args.ending, args.answers), ensure_ascii=False))


if __name__ == "__main__":
    main()
