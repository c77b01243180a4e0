# SPDX-License-Identifier: BSD-2-Clause
"""Runs the game as a black box: the one way the Python test runners do.

A Target is the game under test: its binary, run under a prefix (an
emulator such as "qemu-aarch64 -L /usr/aarch64-linux-gnu", or "wine") when
it is built for another machine.  A new target needs only its prefix; how a
limit on the game's address space is set under a prefix, or why it cannot
be, Target decides.
The game runs

  run_fed       with standard input a file, a pipe written whole, a
                directory or closed, and standard output a pipe read whole
                or drained slowly, /dev/full, a broken pipe or closed;
  run_lines     through pipes, one line at a time: before each line the game
                must have written exactly what it writes before that read,
                and after the last it must have read every line and end by
                itself;
  run_terminal  on a pseudo-terminal, typed key by key;

each time within TIMEOUT_SECONDS, a guard against hangs only.  compare()
names the first byte where an output parts from the expected one, with
context.  main() is the command line the runners share.
"""

from __future__ import annotations

import argparse
import dataclasses
import os
import pathlib
import resource
import select
import shlex
import signal
import subprocess
import tempfile
import time
from collections.abc import Callable, Mapping, Sequence
from typing import TYPE_CHECKING, Protocol, TypeVar

import elf

if TYPE_CHECKING:
    from casekit import Report

TIMEOUT_SECONDS = 60  # a hang guard only; a healthy run takes a second or two
STACK_BYTES = 8 << 20  # the stack of an emulated game whose address space is limited


class Skip(Exception):
    """The case cannot run against this target; the message says why."""


@dataclasses.dataclass(frozen=True)
class Target:
    """The game under test.

    prefix: the command it runs under (an emulator), split into words.
    windows: it is a Windows program (run under wine, say).
    sanitized: it is built with sanitizers.
    """

    binary: str
    prefix: tuple[str, ...] = ()
    windows: bool = False
    sanitized: bool = False

    @property
    def command(self) -> list[str]:
        """The command line that runs the game."""
        return [*self.prefix, self.binary]

    @property
    def qemu(self) -> bool:
        """Whether the prefix is a qemu user-mode emulator."""
        return bool(self.prefix) and os.path.basename(self.prefix[0]).startswith("qemu-")

    @property
    def node(self) -> bool:
        """Whether the prefix is Node with a runner (a WebAssembly build)."""
        return bool(self.prefix) and os.path.basename(self.prefix[0]) in ("node", "nodejs")

    def standard_handle_problem(self, stdin: str, stdout: str) -> str | None:
        """Why standard input and output set up as run_fed's `stdin` and
        `stdout` say would not reach the game as such, or None."""
        if self.windows and (stdin in ("directory", "closed") or stdout == "closed"):
            return "a closed or unreadable standard handle is set up the POSIX way"
        if self.node and "closed" in (stdin, stdout):
            return ("Node opens /dev/null on a closed standard descriptor before "
                    "the game starts")
        return None

    def limited(self, memory_limit: int) -> tuple[list[str], int | None]:
        """The command that runs the game with `memory_limit` bytes of
        address space, and the resource limit to set on that process for it
        (None: none).  Under qemu a resource limit would bind the emulator,
        so qemu's -R gives the game an address space of that size instead,
        and -s the 8 MiB stack that Linux gives a program by default:
        qemu-hppa would map 80 MiB of stack at the start (the stack grows
        upward there, so all of it is mapped at once), more than the space
        holds."""
        if self.qemu:
            return [self.prefix[0], "-R", str(memory_limit), "-s", str(STACK_BYTES),
                    *self.prefix[1:], self.binary], None
        return self.command, memory_limit

    def posix_only(self, what: str, *, host_only: bool = False) -> None:
        """Skips the case unless the tests run on a POSIX system and, for a
        fault the game itself must meet (not only the test's side of it),
        the game is a POSIX program too."""
        if os.name != "posix" or (self.windows and not host_only):
            raise Skip(f"{what} is POSIX-only")

    def executable_stack_problem(self) -> str | None:
        """Why the game's stack is executable however it is linked, or None."""
        try:
            machine = elf.read(self.binary).machine
        except (OSError, elf.ElfError):
            return None
        if machine == elf.EM_MIPS:
            return ("Debian's C library for MIPS asks for an executable stack (its "
                    "start files and libc.so.6 do), for the FPU emulation of Linux "
                    "before 4.8: every program there has one")
        if machine == elf.EM_PARISC:
            return ("Debian's toolchain for PA-RISC asks for an executable stack: its "
                    "GCC marks no object's stack (no .note.GNU-stack), nor do the C "
                    "library's start files, and libc.so.6 asks for one, for the "
                    "signal-return trampoline that Linux put on the stack there "
                    "before it had a vDSO: every program there has one")
        return None

    def address_space_limit_problem(self) -> str | None:
        """Why a limit on the address space would not limit the game, or None."""
        if self.sanitized:
            return "a sanitizer's shadow memory cannot fit under an address-space limit"
        if self.node:
            return ("an address-space limit would bind Node, not the WebAssembly "
                    "module's own memory")
        if self.prefix and not self.qemu:
            return "an address-space limit would bind the emulator, not the game"
        if self.qemu and os.path.basename(self.prefix[0]) == "qemu-arm":
            return ("qemu-arm cannot give a 32-bit ARM game an address space of its own "
                    "size (-R): it fails an assertion placing its page of kernel helpers "
                    "at 0xffff0000, beyond it")
        if self.windows:
            return "an address-space limit is a POSIX resource limit"
        return None


# Comparing --------------------------------------------------------------------


def first_difference(expected: bytes, got: bytes | bytearray) -> str:
    """Where two byte strings part, with 40 bytes of context on each side."""
    actual = bytes(got)
    limit = min(len(expected), len(actual))
    at = next((i for i in range(limit) if expected[i] != actual[i]), limit)
    return (f"first difference at byte {at} (expected {len(expected)} bytes, "
            f"got {len(actual)})\n"
            f"  before:   {expected[max(at - 40, 0):at]!r}\n"
            f"  expected: {expected[at:at + 40]!r}\n"
            f"  actual:   {actual[at:at + 40]!r}")


def compare(expected: bytes, got: bytes | bytearray, report: Report | None = None) -> str | None:
    """None where the output `actual` is `expected`, else what is wrong.

    report: the run-time error report (a casekit.Report) that must follow
      the expected bytes and end the output.
    """
    actual = bytes(got)
    if report is None:
        return first_difference(expected, actual) if actual != expected else None
    head, rest = actual[:len(expected)], actual[len(expected):]
    if head != expected:
        return first_difference(expected, head + b"<report>")
    if not report.pattern().match(rest):
        return (f"the output after byte {len(expected)} is not the expected "
                f"run-time error report {report}:\n  {rest[:400]!r}")
    return None


def describe_status(status: int | None) -> str:
    """An exit status as a failure message names it."""
    if status is None:
        return "none (the game was still running)"
    if status < 0:
        return f"killed by {signal.Signals(-status).name}"
    return str(status)


@dataclasses.dataclass
class Outcome:
    """What one run of the game showed.

    status: the exit status; None when the game was still running at the
      end of the check and was killed.
    busy: for run_lines with time to think, the CPU time the game used while
      it waited, as a share of that time (None where it is not measured).
    """

    problems: list[str] = dataclasses.field(default_factory=list)
    status: int | None = None
    stdout: bytes = b""
    stderr: bytes = b""
    busy: float | None = None

    def check(self, status: int) -> list[str]:
        """The problems, with a wrong exit status and any standard error."""
        if self.status != status:
            self.problems.append(f"exit status {describe_status(self.status)}, "
                                 f"expected {status}")
        if self.stderr:
            self.problems.append(f"standard error was written: {self.stderr[:400]!r}")
        return self.problems


# Running the game -------------------------------------------------------------


def finish(process: subprocess.Popen[bytes], deadline: float) -> int | None:
    """Waits for the game to end; returns its status, or None on a hang."""
    try:
        return process.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        return None


def stop(process: subprocess.Popen[bytes], outcome: Outcome, out: Reader, *fds: int | None) -> None:
    """Ends a run: kills the game if it still runs, keeps what it wrote to
    `out` (a Reader) and to standard error, and closes the descriptors
    (None: closed already)."""
    outcome.status = process.poll()
    if outcome.status is None:
        process.kill()
    process.wait()
    outcome.stdout = bytes(out.got)
    assert process.stderr is not None, "standard error is a pipe"
    outcome.stderr = process.stderr.read()
    process.stderr.close()
    if process.stdout:
        process.stdout.close()
    for fd in fds:
        if fd is not None:
            os.close(fd)


class Reader:
    """Collects what the game writes to a descriptor, as far as wanted."""

    def __init__(self, fd: int, deadline: float) -> None:
        self.fd, self.deadline, self.got, self.ended = fd, deadline, bytearray(), False

    def read_some(self, timeout: float = 0.1, size: int = 65536) -> None:
        """Reads what is there within `timeout` seconds, at most `size` bytes."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return
        try:
            data = os.read(self.fd, size)
        except OSError:  # a terminal whose other side has closed
            data = b""
        self.got += data
        self.ended = not data

    def until(self, length: int) -> None:
        """Reads until `length` bytes are in, the output ends or time is up."""
        while len(self.got) < length and not self.ended and time.monotonic() < self.deadline:
            self.read_some()

    def difference(self, expected: bytes) -> str | None:
        """Reads as far as `expected` goes; None if the game has written
        exactly that so far, else where it parts."""
        self.until(len(expected))
        return None if self.got == expected else first_difference(expected, self.got)

    def to_end(self, pause: float = 0.0, size: int = 65536) -> None:
        """Reads until the output ends or time is up, `pause` seconds between reads."""
        while not self.ended and time.monotonic() < self.deadline:
            self.read_some(size=size)
            time.sleep(pause)


def run_fed(target: Target, data: bytes = b"", *, stdin: str = "file", stdout: str = "pipe",
            memory_limit: int | None = None, env: dict[str, str] | None = None) -> Outcome:
    """Runs the game once with standard input and output set up as said.

    stdin: "file" (`data` in a regular file), "pipe" (`data` written to a
      pipe, which is then closed), "directory" (every read fails), "closed"
      (descriptor 0 not open).
    stdout: "pipe" (read whole), "slow" (a non-blocking pipe drained in
      small reads with pauses between, so that the game's writes find it
      full again and again), "full" (/dev/full: every write fails), "closed"
      (descriptor 1 not open), "broken-pipe" (a pipe whose reader has gone,
      SIGPIPE at its default action), "broken-pipe-ignored" (the same with
      SIGPIPE ignored, as this process has it).
    memory_limit: a limit on the game's address space in bytes, or None.
    """
    command, rlimit = target.command, None
    if problem := target.standard_handle_problem(stdin, stdout):
        raise Skip(problem)
    if memory_limit:
        if problem := target.address_space_limit_problem():
            raise Skip(problem)
        command, rlimit = target.limited(memory_limit)
    own_fds = []  # descriptors only the game keeps, closed once it runs
    feed: bytes | None = None
    reader: int | None = None
    restore_signals = True
    with tempfile.TemporaryDirectory() as scratch:
        try:
            if stdin == "file":
                path = pathlib.Path(scratch, "input")
                path.write_bytes(data)
                stdin_arg = os.open(path, os.O_RDONLY)
                own_fds.append(stdin_arg)
            elif stdin == "pipe":
                stdin_arg, feed = subprocess.PIPE, data
            elif stdin == "directory":
                stdin_arg = os.open(scratch, os.O_RDONLY | os.O_DIRECTORY)
                own_fds.append(stdin_arg)
            elif stdin == "closed":
                stdin_arg = subprocess.DEVNULL  # closed in the child
            else:
                raise SystemExit(f"unknown stdin kind {stdin}")

            if stdout == "pipe":
                stdout_arg = subprocess.PIPE
            elif stdout == "slow":
                reader, stdout_arg = os.pipe()
                os.set_blocking(stdout_arg, False)
                own_fds.append(stdout_arg)
            elif stdout == "full":
                stdout_arg = os.open("/dev/full", os.O_WRONLY)
                own_fds.append(stdout_arg)
            elif stdout == "closed":
                stdout_arg = subprocess.DEVNULL  # closed in the child
            elif stdout in ("broken-pipe", "broken-pipe-ignored"):
                gone, stdout_arg = os.pipe()
                os.close(gone)
                own_fds.append(stdout_arg)
                # Python itself ignores SIGPIPE; the child gets the default
                # action back unless it is to inherit ours.
                restore_signals = stdout == "broken-pipe"
            else:
                raise SystemExit(f"unknown stdout kind {stdout}")

            closed = [fd for fd, kind in ((0, stdin), (1, stdout)) if kind == "closed"]

            def prepare_child() -> None:
                for fd in closed:
                    os.close(fd)
                if rlimit:
                    resource.setrlimit(resource.RLIMIT_AS, (rlimit, rlimit))

            process = subprocess.Popen(
                command, stdin=stdin_arg, stdout=stdout_arg,
                stderr=subprocess.PIPE, env=env, restore_signals=restore_signals,
                preexec_fn=prepare_child if closed or rlimit else None)
        except BaseException:
            if reader is not None:
                os.close(reader)
            raise
        finally:
            for fd in own_fds:
                os.close(fd)

        outcome = Outcome()
        try:
            if reader is None:
                outcome.stdout, outcome.stderr = process.communicate(feed, timeout=TIMEOUT_SECONDS)
            else:
                out = Reader(reader, time.monotonic() + TIMEOUT_SECONDS)
                out.to_end(pause=0.001, size=16384)
                outcome.stdout = bytes(out.got)
                process.wait(timeout=max(out.deadline - time.monotonic(), 1))
                assert process.stderr is not None, "standard error is a pipe"
                outcome.stderr = process.stderr.read()
            outcome.status = process.returncode
        except subprocess.TimeoutExpired:
            outcome.problems.append(f"no end within {TIMEOUT_SECONDS} s")
            process.kill()
            process.communicate()
        finally:
            if reader is not None:
                os.close(reader)
        outcome.stdout = outcome.stdout or b""
        return outcome


def line_plan(lines: Sequence[bytes | None],
              chunks: Sequence[bytes]) -> tuple[list[tuple[bytes, bytes | None]], bytes]:
    """The plan (for run_lines) of a game that reads `lines` (with their line
    ends; a last None closes standard input at that read instead) and writes
    chunks[0] before its first read and chunks[i] after reading line i; and
    all that it writes."""
    assert len(chunks) == len(lines) + 1, "one chunk more than lines"
    return ([(b"".join(chunks[:index + 1]), line) for index, line in enumerate(lines)],
            b"".join(chunks))


def cpu_seconds(pid: int) -> float | None:
    """The CPU time (user and system) a running process has used so far,
    or None where /proc does not tell."""
    try:
        stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    fields = stat[stat.rindex(")") + 2:].split()  # from field 3, the state
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_lines(target: Target, plan: Sequence[tuple[bytes, bytes | None]], final: bytes, *,
              report: Report | None = None, nonblocking_stdin: bool = False, pause: float = 0.0,
              think: float = 0.0, think_at: int = 0, end_within: float | None = None) -> Outcome:
    """Plays a game through pipes, one step at a time.

    plan: (expected, line) pairs: before `line` goes to standard input, the
      game must have written exactly `expected` so far (every prompt is out
      before the game waits, and no read waits for more than it needs); a
      line of None closes standard input instead.
    final: everything the game writes (before `report`, if there is one).
      After the plan the game must end by itself (standard input stays open
      unless the plan closed it) and must have read every byte it was
      given: an end that reads a line too few leaves it in the pipe.
    report: the run-time error report (a casekit.Report) that must follow
      `final` and end the output.
    pause: seconds to wait before each line (a non-blocking read then finds
      the pipe empty first).
    think: seconds to wait before line `think_at` of the plan (the first by
      default), as a player thinks; Outcome.busy then says how much CPU
      time the game used meanwhile.
    end_within: seconds the game has to end after the plan (the hang guard
      unless given); when it does not, the problem says how much CPU time
      it used meanwhile.
    """
    if think and cpu_seconds(os.getpid()) is None:
        raise Skip("the CPU time of a waiting game is read from /proc")
    game_end, feed_end = os.pipe()
    feed: int | None = feed_end
    os.set_blocking(game_end, not nonblocking_stdin)
    try:
        process = subprocess.Popen(target.command, stdin=game_end,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except BaseException:
        os.close(game_end)
        os.close(feed_end)
        raise
    # This process keeps the game's end of the pipe open too: what the game
    # leaves unread stays there to be seen, and a line written after the
    # game's end goes in rather than failing.
    deadline = time.monotonic() + TIMEOUT_SECONDS
    assert process.stdout is not None, "standard output is a pipe"
    out = Reader(process.stdout.fileno(), deadline)
    outcome = Outcome()
    try:
        for index, (expected, line) in enumerate(plan):
            problem = out.difference(expected)
            if problem:
                outcome.problems.append(f"before input line {index + 1}: {problem}")
                break
            if index == think_at and think:
                outcome.busy = busy_while(process.pid, think)
            time.sleep(pause)
            if line is None:
                os.close(feed_end)
                feed = None
            else:
                os.write(feed_end, line)
        else:
            if end_within is not None:
                out.deadline = min(deadline, time.monotonic() + end_within)
            waiting = CpuShare(process.pid)
            out.until(len(final))
            ended = finish(process, out.deadline) is not None
            if not ended:
                busy = waiting.so_far()
                outcome.problems.append(
                    "the game did not end after its last input line"
                    + (f" (within {end_within} s)" if end_within is not None else "")
                    + (f"; meanwhile it used the CPU {busy:.0%} of the time"
                       if busy is not None else ""))
            out.to_end()
            if problem := compare(final, out.got, report):
                outcome.problems.append(f"at the end: {problem}")
            if ended and select.select([game_end], [], [], 0)[0]:
                unread = os.read(game_end, 4096)
                if unread:
                    outcome.problems.append(f"the game ended with input unread: {unread[:200]!r}")
    finally:
        stop(process, outcome, out, game_end, feed)
    return outcome


class CpuShare:
    """The CPU time a running process uses from now on, as a share of the
    time that passes."""

    def __init__(self, pid: int) -> None:
        self.pid, self.before, self.start = pid, cpu_seconds(pid), time.monotonic()

    def so_far(self) -> float | None:
        """The share until now, or None where it cannot be measured."""
        after, waited = cpu_seconds(self.pid), time.monotonic() - self.start
        if self.before is None or after is None:
            return None
        return (after - self.before) / waited


def busy_while(pid: int, seconds: float) -> float | None:
    """Waits; returns the CPU time the process used meanwhile as a share of
    the time waited, or None where it cannot be measured."""
    share = CpuShare(pid)
    time.sleep(seconds)
    return share.so_far()


def run_terminal(target: Target, keys: Sequence[bytes], chunks: Sequence[bytes]) -> Outcome:
    """Plays a game typed on a terminal, key by key.

    keys: what is typed for each read, Enter as CR; chunks: what the game
    writes before its first read and after each (one more than keys).

    The terminal is cooked as usual: it turns the typed CR into LF, echoes
    what is typed, and turns each LF the game writes into CR LF.  Ctrl-D
    (byte 4) at the start of a line makes the game's read see end of input;
    it is not echoed.  The game must leave the terminal's settings as they
    were, and end by itself after the last line.
    """
    import pty
    import termios

    def cooked(data: bytes) -> bytes:
        return data.replace(b"\n", b"\r\n")

    def echo(typed: bytes) -> bytes:
        return cooked(typed.replace(b"\x04", b"").replace(b"\r", b"\n"))

    master, slave_end = pty.openpty()
    slave: int | None = slave_end
    attrs = termios.tcgetattr(slave_end)
    attrs[0] = termios.ICRNL
    attrs[1] = termios.OPOST | termios.ONLCR
    attrs[3] = termios.ICANON | termios.ECHO | termios.ISIG
    attrs[6][termios.VEOF] = b"\x04"
    termios.tcsetattr(slave_end, termios.TCSANOW, attrs)
    settings = termios.tcgetattr(slave_end)
    process = subprocess.Popen(target.command, stdin=slave_end, stdout=slave_end,
                               stderr=subprocess.PIPE, start_new_session=True)
    out = Reader(master, time.monotonic() + TIMEOUT_SECONDS)
    outcome = Outcome()
    expected = cooked(chunks[0])
    try:
        for index, typed in enumerate(keys):
            problem = out.difference(expected)
            if problem:
                outcome.problems.append(f"before key line {index + 1}: {problem}")
                break
            if index == len(keys) - 1:
                if termios.tcgetattr(slave_end) != settings:
                    outcome.problems.append("the game changed the terminal's settings")
                os.close(slave_end)  # the game's end closes the terminal
                slave = None
            for key in typed:
                os.write(master, bytes([key]))  # one key at a time
            expected += echo(typed) + cooked(chunks[index + 1])
        else:
            out.to_end()
            if finish(process, out.deadline) is None:
                outcome.problems.append("the game did not end after its last key")
            if problem := out.difference(expected):
                outcome.problems.append(f"at the end: {problem}")
    finally:
        stop(process, outcome, out, master, slave)
    return outcome


# The command line ---------------------------------------------------------------


class Described(Protocol):
    """A case of a test runner: it says what it shows."""

    @property
    def about(self) -> str:
        """One line saying what the case shows."""


CaseT = TypeVar("CaseT", bound=Described)


def main(doc: str | None, title: str, cases: Mapping[str, CaseT],
         check: Callable[[CaseT, Target, argparse.Namespace], list[str]],
         add_options: Callable[[argparse.ArgumentParser], None] | None = None) -> int:
    """Runs a test runner's cases as its command line asks.

    doc: the runner's docstring, whose first line says what it does.
    cases: {name: case}; a case has `about`, one line saying what it shows.
    check(case, target, args): the problems of one case; may raise Skip.
    add_options(parser): adds the runner's own options.
    """
    parser = argparse.ArgumentParser(description=str(doc).splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--prefix", default="", help="command to run it under")
    parser.add_argument("--windows", action="store_true",
                        help="the binary is a Windows program: skip the "
                             "cases that need POSIX-only faults")
    if add_options:
        add_options(parser)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()

    if args.list:
        print("\n".join(cases))
        return 0
    unknown = [name for name in args.cases if name not in cases]
    if unknown:
        print(f"unknown case {unknown[0]}")
        return 2
    target = Target(args.binary, tuple(shlex.split(args.prefix)), args.windows,
                    getattr(args, "sanitized", False))
    passed = failed = skipped = 0
    for name in args.cases or list(cases):
        case = cases[name]
        try:
            problems = check(case, target, args)
        except Skip as reason:
            skipped += 1
            print(f"skip {name}: {reason}")
            continue
        if problems:
            failed += 1
            print(f"FAIL {name}: {case.about}")
            for problem in problems:
                print("  " + problem.replace("\n", "\n  "))
        else:
            passed += 1
            print(f"ok   {name}")
    print(f"{title}: {passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0
