#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Checks that every literal text of the story shows in some transcript.

Each string literal in the game's script (src/script: the texts its steps
write and the named pieces they are made of) must stand whole in the
expected output of at least one transcript case; a text that none of them
shows could be wrong, or lost, without any test noticing.  The game's
binary is not needed.

  texts_test.py [--source DIR]
"""

import argparse
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "transcripts"))

from casekit import load_cases  # noqa: E402

# Comments, preprocessor lines and character literals are passed over; a
# string literal is the last alternative, with or without an encoding prefix.
TOKEN = re.compile(
    r"//[^\n]*|/\*.*?\*/|^[ \t]*#[^\n]*|'(?:[^'\\\n]|\\.)*'"
    r'|(?:u8|[uUL])?R"([^(\s]*)\((.*?)\)\1"'
    r'|(?:u8|[uUL])?"((?:[^"\\\n]|\\.)*)"',
    re.DOTALL | re.MULTILINE)
ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)", re.DOTALL)
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f",
                  "v": "\v", "\\": "\\", "'": "'", '"': '"', "?": "?"}


def unescape(body: str) -> str:
    """The text of a C++ string literal's body."""
    def one(match: re.Match[str]) -> str:
        code = match.group(1)
        if code[0] == "x":
            return chr(int(code[1:], 16))
        if code[0] in "01234567":
            return chr(int(code, 8))
        return SIMPLE_ESCAPES[code]
    return ESCAPE.sub(one, body)


def literal_texts(source: pathlib.Path) -> list[tuple[pathlib.Path, int, str]]:
    """(file, line, text) for each non-empty string literal of the script."""
    texts = []
    for path in sorted(source.glob("*.cc")) + sorted(source.glob("*.h")):
        if path.stem.endswith("_test"):
            continue
        code = path.read_text(encoding="utf-8")
        for match in TOKEN.finditer(code):
            raw, plain = match.group(2), match.group(3)
            text = raw if raw is not None else unescape(plain) if plain is not None else ""
            if text:
                line = code.count("\n", 0, match.start()) + 1
                texts.append((path, line, text))
    return texts


def main() -> int:
    parser = argparse.ArgumentParser(description=str(__doc__).splitlines()[0])
    parser.add_argument("--source", type=pathlib.Path, default=HERE.parent / "src" / "script",
                        help="the folder of the game's script")
    args = parser.parse_args()
    texts = literal_texts(args.source)
    if not texts:
        print(f"FAIL: no string literal found in {args.source}")
        return 1
    written = [case.expected_parts()[0] for case in load_cases().values()]
    missing = [(path, line, text) for path, line, text in texts
               if not any(text.encode() in output for output in written)]
    for path, line, text in missing:
        print(f"FAIL {path.name}:{line}: no transcript writes {text!r}")
    print(f"texts: {len(texts) - len(missing)} written, {len(missing)} in no transcript")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
