# SPDX-License-Identifier: BSD-2-Clause
"""What a transcript case is made of.

A case is one whole run of the game: the exact bytes on standard input, the
exact bytes expected on standard output, the exit status, and an empty
standard error.  A case table is a module in this folder with a list CASES
of them; casekit and script are what the tables are made of.

Expected output is a sequence of parts: plain bytes, compared byte for byte,
and at most one Report at the end, for a run stopped by a run-time error.  A
report's addresses and line numbers belong to one build, so a Report checks
the form of the report and the names in it, not those numbers.
"""

import dataclasses
import importlib
import pathlib
import re
from collections.abc import Callable

CRLF = b"\r\n"


@dataclasses.dataclass(frozen=True)
class Report:
    """The run-time error report that ends a stopped run.

    number: the run-time error number (also the expected exit status).
    routine, file: the routine and source file named on the report's second
      line, for an error found in a step of the script.  When routine is
      None, the report may hold any chain of back-trace lines (an error found
      deeper, such as 203).
    """

    number: int
    routine: str | None = None
    file: str | None = None

    def pattern(self) -> re.Pattern[bytes]:
        """What the report's bytes match, with the address of the error as group 1."""
        hex8 = rb"[0-9A-F]{8}"
        head = rb"Runtime error %d at \$(%s)\r\n" % (self.number, hex8)
        if self.routine is None:
            body = rb"  \$\1(?:  [^\r\n]*)?\r\n(?:  \$%s(?:  [^\r\n]*)?\r\n){1,9}" % hex8
        else:
            assert self.file is not None, "a routine is named with its file"
            body = rb"  \$\1  %s,  line [1-9][0-9]* of %s\r\n  \$%s\r\n" % (
                re.escape(self.routine.encode()),
                re.escape(self.file.encode()),
                hex8,
            )
        return re.compile(head + body + rb"\r\n\Z")


@dataclasses.dataclass(frozen=True)
class Case:
    """One run of the game.

    name: short unique identifier (letters, digits, hyphens).
    about: one line saying what the case shows.
    input: the bytes on standard input, or a function that makes them (for
      inputs too large to build whenever the cases are loaded).
    output: the expected standard output: bytes, or a tuple of bytes parts
      optionally ending in a Report.
    status: the expected exit status (a Report's number when there is one).
    stdin: "file" (a regular file), "pipe" (all input written to a pipe,
      then closed), "directory" (a directory: every read fails), "closed"
      (descriptor 0 not open), "lines" (a pipe fed one line at a time:
      `input` is then a tuple of lines and `output` a tuple of one more
      chunks, what the game writes before the first line and after each;
      the game must read every line, and end by itself after the last).
    stdout: "pipe" (read whole), "full" (/dev/full: every write fails),
      "closed" (descriptor 1 not open), "broken-pipe" (a pipe whose reader
      is already closed; SIGPIPE at its default), "broken-pipe-ignored"
      (the same with SIGPIPE ignored by the parent).
    memory_limit: a limit on the game's address space in bytes, or None.
    answers: the lines typed at the game's questions, where the table knows
      them (the number vectors hold the number each of them holds).
    """

    name: str
    about: str
    input: bytes | Callable[[], bytes] | tuple[bytes, ...]
    output: bytes | tuple[bytes | Report, ...]
    status: int = 0
    stdin: str = "file"
    stdout: str = "pipe"
    memory_limit: int | None = None
    answers: tuple[bytes, ...] = ()

    def input_bytes(self) -> bytes:
        """All the bytes on standard input: made now, where a function makes
        them; a "lines" case's lines joined."""
        if callable(self.input):
            return self.input()
        if isinstance(self.input, tuple):
            return b"".join(self.input)
        return self.input

    def expected_parts(self) -> tuple[bytes, Report | None]:
        """The plain bytes expected, and the report that ends them, if any."""
        parts = self.output if isinstance(self.output, tuple) else (self.output,)
        plain = b"".join(p for p in parts if isinstance(p, bytes))
        reports = [p for p in parts if isinstance(p, Report)]
        return plain, (reports[0] if reports else None)


def load_cases() -> dict[str, Case]:
    """The cases of every case table, by "<module>.<case>": each module in
    this folder that has a list CASES (the others are what the tables are
    made of)."""
    cases: dict[str, Case] = {}
    for path in sorted(pathlib.Path(__file__).resolve().parent.glob("*.py")):
        module = importlib.import_module(path.stem)
        for case in getattr(module, "CASES", ()):
            name = f"{path.stem}.{case.name}"
            if name in cases:
                raise SystemExit(f"duplicate case name {name}")
            cases[name] = case
    return cases
