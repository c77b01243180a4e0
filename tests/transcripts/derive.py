# SPDX-License-Identifier: BSD-2-Clause
"""Writes what is derived from the transcript model: the answer files of
examples/, one for each row of levels.ENDINGS (the win and every way to
lose), with their table in examples/README.md; fuzz/story_model.h, what
the game fuzzer knows of the story (fuzz/story_model.py makes it); and
src/testing/transcript_answers.h, the numbers that the transcript cases
type, which the number vectors hold.

  python3 tests/transcripts/derive.py           fail, naming every file that
                                                is not current
  python3 tests/transcripts/derive.py --write   write them all anew

CTest runs the first as derived.current.
"""

import pathlib
import re
import sys

import levels
import script as s
from casekit import load_cases

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
sys.path.insert(0, str(ROOT / "fuzz"))
import story_model  # noqa: E402
HERO = b"Ivan"

README_HEAD = """\
# Example games

Each file is the whole input of one game: the hero's name (`Ivan`) on the
first line, then one line for every pause (empty: Enter) and every answer, in
the order the game asks for them, with LF line ends. Play one with

    build/release/igra < examples/win.txt

In each losing game every answer before the losing one is the winning one.
The transcript tests play each of these games and compare the whole output.
The files and this table are written from the tests' model of the story
(`tests/transcripts/levels.py`, `ENDINGS`) by
`python3 tests/transcripts/derive.py --write`; do not edit them by hand.

| File | Ends in | Answers | How it ends |
|---|---|---|---|
"""


def answer_file(answers: str, path: list[s.Block]) -> bytes:
    """The input of a game on `path` with these answers: the name Ivan,
    Enter at every pause, one answer a line, LF line ends."""
    lines = s.typed_lines(HERO, [s.opening] + path, levels.split_answers(answers))
    return b"".join(line + b"\n" for line in lines)


def level_of(path: list[s.Block]) -> int:
    """The level in which a path ends: that of its last block on a winning path."""
    last = next(block for block in reversed(path) if block in levels.WIN)
    return next(number for number, level in enumerate((levels.P1, levels.P2, levels.P3), 1)
                if last in level)


def readme() -> str:
    """The text of examples/README.md."""
    rows: list[str] = []
    for name, about, answers, path in levels.ENDINGS:
        shown = " / ".join(" ".join(part.split()) for part in answers.split("/"))
        rows.append(f"| `{name}.txt` | level {level_of(path)} | {shown} | {about} |\n")
    return README_HEAD + "".join(rows)


# What the game reads as a number from an answer line: blank bytes (up to
# the space, but the end mark, byte 26) skipped, then the bytes up to the
# next blank byte or the end mark.
NUMBER = re.compile(rb"[\x00-\x19\x1b-\x20]*([^\x00-\x20]*)")


def answer_number(line: bytes) -> bytes:
    """What the game reads as a number from an answer line."""
    match = NUMBER.match(line)
    assert match, "the pattern matches every line"
    return match.group(1)


def answers_header() -> str:
    """The text of src/testing/transcript_answers.h."""
    lines = [line for case in load_cases().values() for line in case.answers]
    tokens = [answer_number(line) for line in lines] + [levels.PAUSE_LINE, b""]
    tokens = list(dict.fromkeys(tokens))
    about = ('The number of every answer that the transcript cases type, then "ok"\n'
             '/// (the line they type at a pause, which a read too many would meet) and ""\n'
             '/// (the input has ended), each once: the number vectors\' class "transcripts".')
    return f"""\
// Written from the transcript model by tests/transcripts/derive.py: do not edit.
#ifndef IGRA_TESTING_TRANSCRIPT_ANSWERS_H_
#define IGRA_TESTING_TRANSCRIPT_ANSWERS_H_

#include <array>
#include <string_view>

namespace igra::vectors {{

{story_model.array("kTranscriptAnswers", tokens, about)}
}}  // namespace igra::vectors

#endif  // IGRA_TESTING_TRANSCRIPT_ANSWERS_H_
"""


def files() -> dict[pathlib.Path, bytes]:
    """Every file derived from the model: {path: bytes}."""
    made = {EXAMPLES / f"{name}.txt": answer_file(answers, path)
            for name, _, answers, path in levels.ENDINGS}
    made[EXAMPLES / "README.md"] = readme().encode()
    made[ROOT / "fuzz" / "story_model.h"] = story_model.header().encode()
    made[ROOT / "src" / "testing" / "transcript_answers.h"] = answers_header().encode()
    return made


def main() -> int:
    write = sys.argv[1:] == ["--write"]
    if sys.argv[1:] not in ([], ["--write"]):
        raise SystemExit(str(__doc__).strip())
    made = files()
    extra = sorted(set(EXAMPLES.iterdir()) - set(made))  # examples/ is the model's alone
    stale = [path for path, data in made.items()
             if not path.exists() or path.read_bytes() != data]
    if write:
        for path in stale:
            path.write_bytes(made[path])
        for path in extra:
            path.unlink()
        print(f"derived: {len(stale)} written, {len(extra)} removed, {len(made)} in all")
        return 0
    for path in stale:
        print(f"not current: {path.relative_to(ROOT)}")
    for path in extra:
        print(f"no ending of the model: {path.relative_to(ROOT)}")
    if stale or extra:
        print("write them with: python3 tests/transcripts/derive.py --write")
        return 1
    print(f"derived: all {len(made)} files current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
