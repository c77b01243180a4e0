#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Writes the game fuzzer's seeds that follow the story: the standard input
of every transcript case of tests/transcripts, made from the tests' model of
the story, one file a case, named as CTest names the case without its
"transcript." (levels.win, levels.empty-name, levels.crlf, opening.plain,
...).  A case whose input is made only when it runs (one too large to hold
whenever the cases are loaded) is left out.  Files of DIR that no case
writes are removed, so DIR holds the seeds of this model only.

  fuzz/story_seeds.py DIR

fuzz/run.sh and fuzz/coverage.sh give DIR to the game fuzzer beside the
hand-made seeds of fuzz/corpus/game (odd inputs: the end mark, letters for
a number, an overflow).
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "transcripts"))

from casekit import load_cases  # noqa: E402


def main() -> None:
    if len(sys.argv) != 2:
        raise SystemExit(str(__doc__).strip())
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    seeds: dict[str, bytes] = {}
    for name, case in load_cases().items():
        if callable(case.input):
            continue
        seeds[name] = case.input_bytes()
    for path in folder.iterdir():
        if path.name not in seeds:
            path.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)
    print(f"{len(seeds)} seeds from the transcript cases in {folder}")


if __name__ == "__main__":
    main()
