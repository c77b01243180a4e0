#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Reads the built game's ELF file for what a hardened link leaves in it.

The game must be position independent (ELF type DYN: a PIE, static or
dynamic), have a RELRO segment, be bound at its start (bind-now, which with
RELRO makes the relocated data read-only before the game runs) and have a
stack that is not executable.  These are facts of the file, not of the
flags that asked for them: a linker, a C library or a distribution's flags
that drop one show here.  cmake/Hardening.cmake asks for them.

  hardening_test.py --binary build/test/igra [CASE...]
"""

import argparse
import dataclasses
import pathlib
import sys
from collections.abc import Callable

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "support"))

import blackbox  # noqa: E402
import elf  # noqa: E402
from blackbox import Target  # noqa: E402


@dataclasses.dataclass(frozen=True)
class Case:
    name: str
    about: str
    problem: Callable[[elf.Elf], str | None]  # what is wrong, or None


def bound_now(found: elf.Elf) -> bool:
    return (elf.DT_BIND_NOW in found.dynamic
            or bool(found.dynamic.get(elf.DT_FLAGS, 0) & elf.DF_BIND_NOW)
            or bool(found.dynamic.get(elf.DT_FLAGS_1, 0) & elf.DF_1_NOW))


def stack_problem(found: elf.Elf) -> str | None:
    if elf.PT_GNU_STACK not in found.segments:
        return "no GNU_STACK segment: the stack would be executable"
    if found.segments[elf.PT_GNU_STACK] & elf.PF_X:
        return "the GNU_STACK segment asks for an executable stack"
    return None


CASES = [
    Case("pie", "position independent: ELF type DYN",
         lambda found: None if found.type == elf.ET_DYN
         else f"ELF type {found.type}, not DYN: not position independent"),
    Case("relro", "a RELRO segment (-z relro)",
         lambda found: None if elf.PT_GNU_RELRO in found.segments
         else "no GNU_RELRO segment"),
    Case("bind-now", "bound at the start (-z now): DT_BIND_NOW, DF_BIND_NOW or DF_1_NOW",
         lambda found: None if bound_now(found)
         else "no DT_BIND_NOW, DF_BIND_NOW or DF_1_NOW: symbols are bound lazily"),
    Case("stack", "a stack that is not executable", stack_problem),
]


def check(case: Case, target: Target, args: argparse.Namespace) -> list[str]:
    if case.name == "stack" and (reason := target.executable_stack_problem()):
        raise blackbox.Skip(reason)
    try:
        problem = case.problem(elf.read(target.binary))
    except elf.ElfError as error:
        problem = str(error)
    return [problem] if problem else []


if __name__ == "__main__":
    sys.exit(blackbox.main(__doc__, "hardening", {case.name: case for case in CASES}, check))
