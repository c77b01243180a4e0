#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Prints why each skipped test of the last CTest run in a build folder was
skipped, one line a test: the transcript and fault runners say so on a line
"skip NAME: REASON", GoogleTest on the line after "...: Skipped".

  tools/skip_reasons.py BUILD
"""

import pathlib
import re
import sys
from collections.abc import Iterator

START = re.compile(r"^\d+/\d+ Testing: (.+)$", re.MULTILINE)


def skip_reasons(log: str) -> Iterator[tuple[str, str]]:
    """(test, reason) for every test of the log that was skipped."""
    starts = list(START.finditer(log))
    for this, after in zip(starts, [*starts[1:], None]):
        lines = log[this.start():after.start() if after else len(log)].splitlines()
        if not any(line.startswith("Skip regular expression found") for line in lines):
            continue
        name = this.group(1)
        reason = None
        for index, line in enumerate(lines):
            if line.startswith("skip "):
                reason = line.split(": ", 1)[-1]
            elif line.endswith(": Skipped") and index + 1 < len(lines):
                reason = lines[index + 1]
        yield name, reason or "(no reason given)"


def main() -> int:
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    log = pathlib.Path(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    if not log.exists():
        return 0
    for name, reason in skip_reasons(log.read_text(errors="replace")):
        print(f"skipped {name}: {reason}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
