#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Runs recorded play-throughs against the igra binary.

Each case in the case tables tests/transcripts/*.py gives the exact input
bytes, the exact expected output bytes and exit status; standard error must
stay empty.

  transcript_test.py --binary build/igra --list
  transcript_test.py --binary build/igra [--prefix "qemu-aarch64 -L /x"]
                     [--debug-file build/igra.debug [--addr2line addr2line]
                      [--image-base 0x140000000]] [--locate "node web/locate.mjs"]
                     [CASE...]

With no CASE every case runs.  A failure prints the first differing byte
with some context on both sides.  With --debug-file, every address of a
run-time error report must also resolve, through addr2line and the game's
debug file, to the routine, file and line that the report names beside it
(or to some routine, file and line where it names none).  With --locate, the
same for a WebAssembly build, whose report locations web/locate.mjs reads
back to a file and line.
"""

import argparse
import pathlib
import re
import shlex
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path[:0] = [str(HERE / "support"), str(HERE / "transcripts")]

import blackbox  # noqa: E402
from blackbox import Target  # noqa: E402
from casekit import Case, load_cases  # noqa: E402


BACK_TRACE_LINE = re.compile(
    rb"  \$([0-9A-F]{8})(?:  (\w+),  line ([0-9]+) of ([^\r\n]+))?\r\n")


def resolve_report(report: bytes, resolver: tuple[str, str, int]) -> str | None:
    """Checks that each address of a report resolves to what it names.

    resolver: (addr2line command, debug file, image base).  Returns a
    problem or None.
    """
    addr2line, debug_file, image_base = resolver
    lines = BACK_TRACE_LINE.findall(report)
    command = shlex.split(addr2line) + ["-C", "-f", "-e", debug_file]
    command += [hex(image_base + int(address, 16)) for address, _, _, _ in lines]
    answer = subprocess.run(command, capture_output=True, check=True,
                            text=True).stdout.splitlines()
    for index, (address, routine, line, file) in enumerate(lines):
        function, place = answer[2 * index], answer[2 * index + 1]
        place = place.split(" (discriminator")[0]
        # "igra::console::InputStream::AppendRun(igra::Text&, ...)" -> "AppendRun"
        name = function.split("(")[0].split("::")[-1]
        if routine:
            want = (routine.decode(), f"{file.decode()}:{line.decode()}")
            if (name, place) != want:
                return (f"${address.decode()} resolves to {function} at {place}, "
                        f"but the report says {want[0]} at {want[1]}")
        elif name == "??" or place.startswith("??"):
            return f"${address.decode()} does not resolve: {function} at {place}"
    return None


def locate_report(report: bytes, locate: str) -> str | None:
    """Checks that each location of a WebAssembly report reads back, through
    the command `locate` (web/locate.mjs), to the file and line that the
    report names beside it (or to some file under src/ where it names none).
    Returns a problem or None."""
    lines = BACK_TRACE_LINE.findall(report)
    command = shlex.split(locate) + [address.decode() for address, _, _, _ in lines]
    answer = subprocess.run(command, capture_output=True, text=True).stdout.splitlines()
    if len(answer) != len(lines):
        return f"{locate} gave {len(answer)} lines for {len(lines)} locations"
    for (address, routine, line, file), said in zip(lines, answer):
        place = said.split("  ", 1)[-1]
        if routine:
            want = f"line {line.decode()} of {file.decode()}"
            if place != want:
                return f"${address.decode()} reads back as {place}, but the report says {want}"
        elif " of no file" in place:
            return f"${address.decode()} reads back to no file: {place}"
    return None


def check_case(case: Case, target: Target, args: argparse.Namespace) -> list[str]:
    if case.stdin == "lines":
        assert isinstance(case.input, tuple) and isinstance(case.output, tuple)
        chunks = [part for part in case.output if isinstance(part, bytes)]
        assert len(chunks) == len(case.output), "a case fed line by line ends in no report"
        plan, final = blackbox.line_plan(case.input, chunks)
        return blackbox.run_lines(target, plan, final).check(case.status)
    outcome = blackbox.run_fed(target, case.input_bytes(), stdin=case.stdin,
                               stdout=case.stdout, memory_limit=case.memory_limit)
    problems = outcome.check(case.status)
    if case.stdout == "pipe" and outcome.status is not None:
        plain, report = case.expected_parts()
        problem = blackbox.compare(plain, outcome.stdout, report)
        if problem is None and report and args.debug_file:
            resolver = (args.addr2line, args.debug_file, int(args.image_base, 16))
            problem = resolve_report(outcome.stdout[len(plain):], resolver)
        if problem is None and report and args.locate:
            problem = locate_report(outcome.stdout[len(plain):], args.locate)
        if problem:
            problems.append(problem)
    return problems


def add_options(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("--sanitized", action="store_true",
                        help="the binary is built with sanitizers: skip the "
                             "cases that limit its address space")
    parser.add_argument("--debug-file",
                        help="the game's debug file: check that the addresses "
                             "of every report resolve to what it names")
    parser.add_argument("--addr2line", default="addr2line",
                        help="the addr2line command for the game's machine")
    parser.add_argument("--image-base", default="0",
                        help="where the game's image starts in its debug file "
                             "(report addresses are offsets from there)")
    parser.add_argument("--locate",
                        help="the command that reads back a WebAssembly report's "
                             "locations (node web/locate.mjs): check that each "
                             "names the file and line the report gives")


if __name__ == "__main__":
    sys.exit(blackbox.main(__doc__, "transcripts", load_cases(), check_case, add_options))
