#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Builds, checks and runs the benchmarks of igra; prints a Markdown report.

  python3 bench/run.py            build, check, measure, print
  python3 bench/run.py --write    the same, and write bench/RESULTS.md

bench/README.md says what each benchmark measures and how.  Python's
standard library only.
"""

import argparse
import datetime
import json
import os
import pathlib
import platform
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from collections.abc import Callable, Sequence
from statistics import median
from typing import IO, Any, NoReturn, TypedDict

BENCH = pathlib.Path(__file__).resolve().parent
ROOT = BENCH.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.dont_write_bytecode = True
import elf  # noqa: E402  (the ELF reader of the tests)

TOOLS = ROOT / "build" / "bench-tools"
WIN_INPUT = ROOT / "examples" / "win.txt"
RESULTS = BENCH / "RESULTS.md"
# The one part of RESULTS.md written by hand, from this heading to the end:
# what a change did, before and after.  A run keeps it as it is.
CHANGES = "## Changes measured"
GNU_TIME = "/usr/bin/time"
USAGE_FORMAT = "%M %U %S %R"  # peak RSS (KiB), user s, system s, minor faults

MIB = 1 << 20
GIB = 1 << 30

# Targets.  The big inputs are judged with both ends of the pipe on one CPU
# (see placements()).
JUDGED_PLACEMENT = "one CPU"
WHOLE_GAME_RATIO = 1.25
BIG_TIME_RATIO = 1.5
NAME_RSS_FACTOR = 1.1
RSS_ALLOWANCE = 8 * MIB

# The size of the small inputs that check each big input's shape before it
# is timed: several of the game's 64 KiB input blocks.
CHECK_SIZE = 300_000

# A command: the program and its arguments.
Command = Sequence[str | os.PathLike[str]]


class Usage(TypedDict):
    """What GNU time reports of one run: peak RSS in bytes, user and system
    seconds, minor page faults."""

    rss: int
    user: float
    system: float
    faults: int


class ReaderRuns(TypedDict):
    """One reader's runs on a big input: the time of each round, and its
    resource use in each run."""

    seconds: list[float]
    usage: list[Usage]


# The runs on one big input: {placement: {reader: its runs}}.
ByPlacement = dict[str, dict[str, ReaderRuns]]


class WholeGame(TypedDict):
    """The whole-game figures (measure_whole_game says what each holds)."""

    seconds: dict[str, list[float]]
    faults: dict[str, float]
    feed: tuple[float, float]


# Where the time goes: (share in percent, function), the largest first.
Profile = list[tuple[float, str]]


def fail(message: str) -> NoReturn:
    raise SystemExit(f"bench: {message}")


def run_quietly(command: Command, **kwargs: Any) -> None:
    """Runs a build or timing step; shows its output only when it fails."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if done.returncode != 0:
        sys.stderr.write(done.stdout.decode(errors="replace"))
        fail(f"failed ({done.returncode}): {' '.join(map(str, command))}")


# Building -------------------------------------------------------------------

def build_game(preset: str) -> pathlib.Path:
    """Builds the game of a preset of CMakePresets.json; returns its path."""
    folder = ROOT / "build" / preset
    run_quietly(["cmake", "--preset", preset], cwd=ROOT)
    run_quietly(["cmake", "--build", folder, "--parallel", str(os.cpu_count() or 2),
                 "--target", "igra"])
    return folder / "igra"


def c_array(data: bytes) -> str:
    """The C header that holds `data` as the array kExpected."""
    rows = [", ".join(str(b) for b in data[i:i + 20]) for i in range(0, len(data), 20)]
    return ("/* Written by bench/run.py: the output of the winning game. */\n"
            "static const unsigned char kExpected[] = {\n  "
            + ",\n  ".join(rows) + "\n};\n")


def build_tools(expected_output: bytes) -> dict[str, pathlib.Path]:
    """Builds the C helpers into TOOLS; returns {name: path}."""
    TOOLS.mkdir(parents=True, exist_ok=True)
    header = TOOLS / "expected.h"
    text = c_array(expected_output)
    if not header.exists() or header.read_text() != text:
        header.write_text(text)
    gcc = ["gcc", "-O2", "-Wall", "-Wextra", "-Werror"]
    tools = {}
    extras: list[tuple[str, list[str]]] = [
        ("limit-static", ["-static", "bench/limit.c"]),
        ("limit-dynamic", ["bench/limit.c"]),
        ("limit-static-pie", ["-static-pie", "-fPIE", "bench/limit.c"]),
        ("limit-lines", ["-static", "-DONE_WRITE_PER_LINE", "bench/limit.c"]),
        ("feed", ["-static", "bench/feed.c"]),
        ("gen", ["bench/gen.c"]),
        ("touch", ["bench/touch.c"]),
        ("keep", ["bench/keep.c"]),
    ]
    for name, extra in extras:
        run_quietly([*gcc, "-I", TOOLS, "-o", TOOLS / name, *extra], cwd=ROOT)
        tools[name] = TOOLS / name
    return tools


# Checking what is measured --------------------------------------------------

def winning_output() -> bytes:
    """The output of the winning game, as the recorded play-through has it."""
    sys.path.insert(0, str(ROOT / "tests" / "transcripts"))
    import levels  # noqa: E402  (the play-through cases)

    case = next(c for c in levels.CASES if c.name == "win")
    plain, report = case.expected_parts()
    if report is not None or case.status != 0:
        fail("the recorded winning game does not end with status 0")
    if case.input_bytes() != WIN_INPUT.read_bytes():
        fail(f"{WIN_INPUT} is not the input of the recorded winning game")
    return plain


def check_run(command: Command, stdin: IO[bytes] | None, expected: bytes, what: str) -> None:
    """Fails unless the command writes `expected`, exits 0 and writes no error."""
    done = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0 or done.stderr or done.stdout != expected:
        fail(f"{what}: status {done.returncode}, {len(done.stdout)} output bytes "
             f"(expected status 0, {len(expected)} bytes), standard error {done.stderr[:200]!r}")


def check_whole_game(programs: dict[str, pathlib.Path], feed: pathlib.Path,
                     expected: bytes) -> None:
    """Fails unless each program, fed the winning game, writes `expected`."""
    for name, path in programs.items():
        check_run([feed, WIN_INPUT, path], None, expected, f"{name} < {WIN_INPUT.name}")


class BigCase:
    """A benchmark of one big input: the input is prefix, `size` times one
    fill byte, suffix; it is a winning game, so the game exits 0."""

    def __init__(self, key: str, title: str, prefix: bytes, fill: bytes, suffix: bytes,
                 rss_limit: Callable[[int], float],
                 expected_output: Callable[[int], bytes]) -> None:
        self.key = key
        self.title = title
        self.prefix = prefix
        self.fill = fill
        self.suffix = suffix
        self.rss_limit = rss_limit  # function of the size: bytes
        self.expected_output = expected_output  # function of the size: bytes

    def generator(self, gen: pathlib.Path, size: int) -> Command:
        """The command by which the program `gen` writes the input of `size` bytes."""
        return [gen, self.prefix.hex(), self.fill.hex(), str(size), self.suffix.hex()]


def big_cases(expected: bytes) -> list[BigCase]:
    """The big inputs, made from the winning game, whose output is `expected`."""
    lines = WIN_INPUT.read_bytes().splitlines(keepends=True)
    name = lines[0]
    first_answer = next(i for i in range(1, len(lines)) if lines[i].strip())
    if lines[1].strip() or first_answer < 2:
        fail(f"{WIN_INPUT.name}: expected the name, then a pause line, then more pauses")
    hero = name.rstrip(b"\r\n")
    return [
        BigCase("name", "long name (a SIZE name line)",
                b"", b"a", b"\n" + b"".join(lines[1:]),
                lambda size: NAME_RSS_FACTOR * size + RSS_ALLOWANCE,
                lambda size: expected.replace(hero, b"a" * size)),
        BigCase("junk", "long junk (a SIZE junk line at the first pause)",
                name, b"x", b"\n" + b"".join(lines[2:]),
                lambda size: RSS_ALLOWANCE,
                lambda size: expected),
        BigCase("blank", "long junk (SIZE of blank lines before the first answer)",
                b"".join(lines[:first_answer]), b"\n", b"".join(lines[first_answer:]),
                lambda size: RSS_ALLOWANCE,
                lambda size: expected),
    ]


def check_big_case(case: BigCase, gen: pathlib.Path, game: pathlib.Path) -> None:
    """Fails unless the game plays a small input of the case's shape right."""
    generator = subprocess.Popen(case.generator(gen, CHECK_SIZE), stdout=subprocess.PIPE)
    assert generator.stdout is not None, "its output is a pipe"
    check_run([game], generator.stdout, case.expected_output(CHECK_SIZE),
              f"{case.key} input of {CHECK_SIZE} bytes")
    generator.stdout.close()
    if generator.wait() != 0:
        fail(f"the generator failed on the {case.key} input")


# Measuring ------------------------------------------------------------------

def hyperfine_rounds(commands: dict[str, str], rounds: int, runs: int, warmup: int,
                     scratch: pathlib.Path) -> dict[str, list[float]]:
    """Times the command lines of `commands` ({name: command line}) with
    hyperfine, `rounds` times, the order of the commands rotated by one
    every round; hyperfine stops the benchmark if a run does not exit 0.
    The commands run without a shell: hyperfine would subtract the shell's
    start, which it cannot measure finely enough for starts of a
    millisecond or two.  Returns {name: [the median of its runs in each
    round]}."""
    names = list(commands)
    figures: dict[str, list[float]] = {name: [] for name in names}
    export = scratch / "hyperfine.json"
    for r in range(rounds):
        order = names[r % len(names):] + names[:r % len(names)]
        command: list[str | os.PathLike[str]] = [
            "hyperfine", "--style", "none", "--shell=none", "--runs", str(runs),
            "--warmup", str(warmup), "--export-json", export]
        for name in order:
            command += ["--command-name", name, commands[name]]
        run_quietly(command)
        for result in json.loads(export.read_text())["results"]:
            figures[result["command"]].append(result["median"])
    return figures


def timed_usage(command: str, report: pathlib.Path) -> str:
    """The command line that runs `command` (a command line) under GNU time,
    adding a line of its resource use to `report`."""
    return f"{GNU_TIME} -a -o {shlex.quote(str(report))} -f '{USAGE_FORMAT}' {command}"


def read_usage(report: pathlib.Path) -> list[Usage]:
    """The lines GNU time added to `report`, one a run."""
    runs: list[Usage] = []
    for line in report.read_text().splitlines():
        rss_kib, user, system, faults = line.split()
        runs.append({"rss": int(rss_kib) * 1024, "user": float(user),
                     "system": float(system), "faults": int(faults)})
    return runs


def measure_whole_game(tools: dict[str, pathlib.Path], programs: dict[str, pathlib.Path],
                       settings: argparse.Namespace, scratch: pathlib.Path) -> WholeGame:
    """Each program's own part of a start: less the median start of feed
    alone over all rounds, as hyperfine subtracts a shell's start.  Returns
    {"seconds": {program: [a figure per round]}, "faults": {program: the
    median minor page faults of three starts}, "feed": (the seconds, the
    faults of feed alone)}."""
    feed, win = shlex.quote(str(tools["feed"])), shlex.quote(str(WIN_INPUT))
    commands = {name: f"{feed} {win} {shlex.quote(str(path))}" for name, path in programs.items()}
    commands["feed alone"] = f"{feed} {win}"
    seconds = hyperfine_rounds(commands, settings.rounds, settings.starts, 1, scratch)
    faults: dict[str, float] = {}
    for name, command in commands.items():
        report = scratch / "faults.txt"
        report.unlink(missing_ok=True)
        for _ in range(3):
            run_quietly(["sh", "-c", f"{timed_usage(command, report)} > /dev/null"])
        faults[name] = median([run["faults"] for run in read_usage(report)])
    feed_seconds, feed_faults = median(seconds.pop("feed alone")), faults.pop("feed alone")
    return {"seconds": {name: [s - feed_seconds for s in values]
                        for name, values in seconds.items()},
            "faults": {name: n - feed_faults for name, n in faults.items()},
            "feed": (feed_seconds, feed_faults)}


def placements() -> dict[str, tuple[int, int]]:
    """Where the two ends of a pipe run (bench/README.md says why both):
    {placement: (writer's CPU, reader's CPU)}."""
    cpus = sorted(os.sched_getaffinity(0))
    chosen = {"one CPU": (cpus[0], cpus[0])}
    if len(cpus) > 1:
        chosen["two CPUs"] = (cpus[0], cpus[1])
    return chosen


def readers(case: BigCase, tools: dict[str, pathlib.Path], game: pathlib.Path,
            size: int) -> dict[str, list[str | os.PathLike[str]]]:
    """The programs that read a big input in turn: the game, `cat`, and for
    the long name `keep`, the least a program that keeps the name needs,
    with small pages and with huge pages asked for."""
    chosen: dict[str, list[str | os.PathLike[str]]] = {"game": [game],
                                                       "cat": [shutil.which("cat") or "cat"]}
    if case.key == "name":
        chosen["keep"] = [tools["keep"], str(size)]
        chosen["keep huge"] = [tools["keep"], str(size), "huge"]
    return chosen


def measure_big_case(tools: dict[str, pathlib.Path], case: BigCase, game: pathlib.Path, size: int,
                     rounds: int, scratch: pathlib.Path) -> ByPlacement:
    """The readers of one big input, in each placement of the pipe's ends:
    {placement: {reader: {"seconds": [a figure per round], "usage": [the
    reader's resource use in each run]}}}, the readers those of readers().
    The time is the whole pipeline's, the resource use the reader's alone."""
    generator = " ".join(shlex.quote(str(a)) for a in case.generator(tools["gen"], size))
    found: ByPlacement = {}
    for placement, (writer, reader) in placements().items():
        reports: dict[str, pathlib.Path] = {}
        commands: dict[str, str] = {}
        for who, program in readers(case, tools, game, size).items():
            reports[who] = scratch / f"{case.key}-{writer}-{reader}-{who}.txt"
            reader_command = timed_usage(" ".join(shlex.quote(str(a)) for a in program),
                                         reports[who])
            pipeline = f"taskset -c {writer} {generator} | taskset -c {reader} {reader_command}"
            commands[who] = f"sh -c {shlex.quote(pipeline)}"
        seconds = hyperfine_rounds(commands, rounds, 1, 0, scratch)
        found[placement] = {who: {"seconds": seconds[who], "usage": read_usage(reports[who])}
                            for who in commands}
    return found


# A row of `perf report --stdio -q --sort dso,sym`: share, object, [k] or [.], symbol.
PERF_ROW = re.compile(r"^\s*([0-9.]+)%\s+(\S+)\s+\[(.)\]\s+(.+?)\s*$")


def profile_case(case: BigCase, tools: dict[str, pathlib.Path], game: pathlib.Path,
                 size: int) -> Profile | None:
    """Where the game's time goes on one big input: `perf report` of a
    `perf record` of the game alone, as (share in percent, function) for the
    functions with at least 1% of the samples; None when perf cannot record."""
    if not shutil.which("perf"):
        return None
    data = TOOLS / f"perf-{case.key}.data"
    data.unlink(missing_ok=True)  # else perf keeps the last one as .old
    generator = subprocess.Popen(case.generator(tools["gen"], size), stdout=subprocess.PIPE)
    done = subprocess.run(["perf", "record", "-q", "-o", data, "--", game],
                          stdin=generator.stdout, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    assert generator.stdout is not None, "its output is a pipe"
    generator.stdout.close()
    generator.wait()
    if done.returncode != 0:
        return None
    listing = subprocess.run(["perf", "report", "-i", data, "--stdio", "-q", "--no-children",
                              "--sort", "dso,sym", "--percent-limit", "1"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    rows: Profile = []
    for line in listing.splitlines():
        match = PERF_ROW.match(line)
        if match:
            share, _, kind, symbol = match.groups()
            rows.append((float(share), f"`{symbol}`" + (" (kernel)" if kind == "k" else "")))
    return rows or None


def measure_touch(tools: dict[str, pathlib.Path], size: int, rounds: int) -> tuple[float, float]:
    """The median seconds of `touch` on `size` bytes: with small pages, with huge pages."""
    small: list[float] = []
    huge: list[float] = []
    for _ in range(rounds):
        out = subprocess.run([tools["touch"], str(size)], stdout=subprocess.PIPE,
                             check=True).stdout.decode().split()
        values = dict(zip(out[0::2], map(float, out[1::2])))
        small.append(values["small"])
        huge.append(values["huge"])
    return median(small), median(huge)


# Reporting ------------------------------------------------------------------

def ratio_median(numerators: Sequence[float], denominators: Sequence[float]) -> float:
    """The median of the ratios, round by round."""
    return median([a / b for a, b in zip(numerators, denominators)])


def mib(n: float) -> str:
    """A size in MiB, as text."""
    return f"{n / MIB:.1f} MiB"


def size_text(n: int) -> str:
    """A size in whole GiB or MiB where it is one, else in bytes."""
    if n % GIB == 0:
        return f"{n // GIB} GiB"
    if n % MIB == 0:
        return f"{n // MIB} MiB"
    return f"{n} bytes"


def ratio_cell(numerators: Sequence[float], denominators: Sequence[float]) -> str:
    """The median per-round ratio, and the range of the per-round ratios."""
    ratios = [a / b for a, b in zip(numerators, denominators)]
    return f"{median(ratios):.2f} (rounds {min(ratios):.2f}–{max(ratios):.2f})"


def verdict(value: float, limit: float, unit: str = "",
            rounds: Sequence[float] | None = None) -> str:
    """Met or missed, by the median; says so when some rounds fall on the
    other side of the target."""
    above = sum(1 for r in rounds if r > limit) if rounds else 0
    if value <= limit:
        if above:
            return f"met, at the edge: {above} of {len(rounds or ())} rounds above"
        return "met"
    return (f"**missed** by {100 * (value / limit - 1):.0f}% "
            f"({value:.2f}{unit} against {limit:.2f}{unit})")


def machine_lines(settings: argparse.Namespace) -> list[str]:
    """The lines of the report on the machine and its load."""
    def first(path: str, prefix: str, default: str = "unknown") -> str:
        try:
            lines = pathlib.Path(path).read_text().splitlines()
        except OSError:
            return default
        return next((line for line in lines if line.startswith(prefix)), default)

    model = first("/proc/cpuinfo", "model name").split(":", 1)[-1].strip()
    thp = first("/sys/kernel/mm/transparent_hugepage/enabled", "").strip()
    total = first("/proc/meminfo", "MemTotal").split()
    memory = f"{int(total[1]) // 1024} MiB" if len(total) > 1 else "unknown"
    compiler = subprocess.run(["gcc", "--version"],
                              stdout=subprocess.PIPE).stdout.decode().split("\n")[0]
    timer = subprocess.run(["hyperfine", "--version"],
                           stdout=subprocess.PIPE).stdout.decode().strip()
    load = settings.start_load
    end = os.getloadavg()
    busy = max(load[0], end[0]) > (os.cpu_count() or 1) / 2
    return [
        f"- Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}",
        f"- CPU: {model}, `nproc` = {os.cpu_count()}",
        f"- Memory: {memory}; transparent huge pages: `{thp}`",
        f"- Kernel: {platform.system()} {platform.release()} ({platform.machine()})",
        f"- Compiler: {compiler}; C library: {' '.join(platform.libc_ver())}; timing: {timer}",
        f"- Load average (1, 5, 15 minutes) at the start: {load[0]:.2f} {load[1]:.2f} "
        f"{load[2]:.2f}; at the end: {end[0]:.2f} {end[1]:.2f} {end[2]:.2f}"
        + (" (shared with other work: read the medians and ratios)" if busy else ""),
    ]


def profile_text(profile: Profile, top: int = 5) -> str:
    """The `top` functions of a profile, as text."""
    return ", ".join(f"{share:.0f}% {where}" for share, where in profile[:top])


def big_time_row(rows: list[str], settings: argparse.Namespace, case: BigCase, title: str,
                 placement: str, runs: dict[str, ReaderRuns],
                 profiles: dict[str, Profile | None],
                 touch: tuple[float, float] | None) -> list[str]:
    """Appends the time row of one big input in one placement to `rows`;
    returns the notes on a target missed or at its edge."""
    game_s, cat_s = runs["game"]["seconds"], runs["cat"]["seconds"]
    rounds = [a / b for a, b in zip(game_s, cat_s)]
    r = median(rounds)
    judged = placement == JUDGED_PLACEMENT
    rows.append(f"| {title}: time, {placement} | {median(game_s):.2f} s | `cat` "
                f"{median(cat_s):.2f} s | {ratio_cell(game_s, cat_s)} | "
                + (f"≤ {BIG_TIME_RATIO} | {verdict(r, BIG_TIME_RATIO, 'x', rounds)} |"
                   if judged else "(for reference) | |"))
    if not judged or max(rounds) <= BIG_TIME_RATIO:
        return []
    note = (f"- **{title}, time, {placement}**: {r:.2f}x `cat` (rounds up to "
            f"{max(rounds):.2f}), {median(game_s) - median(cat_s):+.2f} s.")
    if profile := profiles.get(case.key):
        note += f"  `perf report`: {profile_text(profile, 3)}."
    if case.key == "name" and touch:
        small, huge = touch[0] / median(cat_s), touch[1] / median(cat_s)
        note += (f"  First touch of {size_text(settings.size)} of fresh memory alone: "
                 f"{small:.1f}x `cat` with 4 KiB pages, {huge:.1f}x with huge pages.")
    if "keep" in runs:
        keep_s, huge_s = runs["keep"]["seconds"], runs["keep huge"]["seconds"]
        note += (f"  `keep`, which only reads the name into fresh memory: "
                 f"{ratio_median(keep_s, cat_s):.2f}x `cat` with small pages, "
                 f"{ratio_median(huge_s, cat_s):.2f}x (rounds up to "
                 f"{max(a / b for a, b in zip(huge_s, cat_s)):.2f}) with huge pages asked for.")
    return [note]


def hardening_lines(seconds: dict[str, list[float]],
                    sizes: dict[str, tuple[int, int]]) -> list[str]:
    """The section on what the hardening flags cost: each game's size, as a
    file and as loaded, and its time per start, with and without them."""
    out = ["## What hardening costs", "",
           "| Game | File hardened | Not hardened | Loaded hardened | Not hardened "
           "| Loaded cost | Per start hardened | Not hardened | Time cost |",
           "|---|---|---|---|---|---|---|---|---|"]
    for link in ("static", "dynamic"):
        hardened, plain = f"igra {link}", f"igra {link}, not hardened"
        (file, loaded), (plain_file, plain_loaded) = sizes[hardened], sizes[plain]
        time_cost = (median(seconds[hardened]) - median(seconds[plain])) * 1e6
        out.append(f"| {link} | {file:,} bytes | {plain_file:,} bytes | {loaded:,} bytes | "
                   f"{plain_loaded:,} bytes | {loaded - plain_loaded:+,} bytes "
                   f"({100 * (loaded - plain_loaded) / plain_loaded:+.2f}%) | "
                   f"{median(seconds[hardened]) * 1e6:.0f} µs | "
                   f"{median(seconds[plain]) * 1e6:.0f} µs | {time_cost:+.0f} µs "
                   f"({ratio_median(seconds[hardened], seconds[plain]):.2f}x) |")
    return out + [""]


def report(settings: argparse.Namespace, whole: WholeGame | None,
           big: list[tuple[BigCase, ByPlacement]], profiles: dict[str, Profile | None],
           touch: tuple[float, float] | None) -> str:
    """The whole report, in Markdown."""
    out = ["# Benchmark results", "",
           "Written by `make bench`; bench/README.md says what each benchmark measures "
           "and how.", "", "## Machine", ""]
    out += machine_lines(settings)
    out += ["", "## Settings", "",
            f"- Whole game: {settings.rounds} rounds of {settings.starts} starts of each "
            f"program, after one warm-up start",
            f"- Big inputs: {size_text(settings.size)}, {settings.big_rounds} rounds in each "
            f"placement; targets judged on {JUDGED_PLACEMENT}",
            f"- Profiles: {size_text(settings.profile_size)} inputs" if settings.profile_size
            else "- Profiles: none", ""]

    rows: list[str] = []
    notes: list[str] = []
    if whole:
        game, limit = whole["seconds"]["igra static"], whole["seconds"]["C limit static"]
        r = ratio_median(game, limit)
        rounds = [a / b for a, b in zip(game, limit)]
        rows.append(f"| whole game, per start | {median(game) * 1e6:.0f} µs | C limit "
                    f"{median(limit) * 1e6:.0f} µs | {ratio_cell(game, limit)} | "
                    f"≤ {WHOLE_GAME_RATIO} | {verdict(r, WHOLE_GAME_RATIO, 'x', rounds)} |")
        if max(rounds) > WHOLE_GAME_RATIO:
            notes.append(f"- **Whole game**: {r:.2f}x the limit (rounds up to "
                         f"{max(rounds):.2f}), {(median(game) - median(limit)) * 1e6:+.0f} µs "
                         f"per start; the start-up table takes it apart.")
    for case, by_placement in big:
        size = settings.size
        title = case.title.replace("SIZE", size_text(size))
        for placement, runs in by_placement.items():
            notes += big_time_row(rows, settings, case, title, placement, runs, profiles, touch)
            if "keep" in runs and placement == JUDGED_PLACEMENT:
                game_s, keep_s = runs["game"]["seconds"], runs["keep"]["seconds"]
                rows.append(f"| {title}: time, {placement}, against the least a program "
                            f"keeping the name needs (small pages) | {median(game_s):.2f} s | "
                            f"`keep` {median(keep_s):.2f} s | {ratio_cell(game_s, keep_s)} | "
                            f"(for reference) | |")
        rss = max(x["rss"] for runs in by_placement.values() for x in runs["game"]["usage"])
        cat_rss = max(x["rss"] for runs in by_placement.values() for x in runs["cat"]["usage"])
        rss_limit = case.rss_limit(size)
        limit_text = (f"≤ {NAME_RSS_FACTOR} × name + 8 MiB = {mib(rss_limit)}"
                      if case.key == "name" else f"≤ {mib(rss_limit)}")
        rss_verdict = "met" if rss <= rss_limit else (
            f"**missed** by {mib(rss - rss_limit)} ({100 * (rss / rss_limit - 1):.0f}%)")
        rows.append(f"| {title}: peak RSS (largest of all runs) | {mib(rss)} | `cat` "
                    f"{mib(cat_rss)} | {rss / rss_limit:.2f} of the target | "
                    f"{limit_text} | {rss_verdict} |")
        if rss > rss_limit:
            notes.append(f"- **{title}, memory**: a peak of {mib(rss)} against {mib(rss_limit)}.")
    out += ["## Summary", "",
            "| Benchmark | Game | Reference | Game / reference | Target | Result |",
            "|---|---|---|---|---|---|"] + rows + [""]
    if notes:
        out += ["## Targets missed or at the edge", ""] + notes + [""]

    if whole:
        seconds, faults = whole["seconds"], whole["faults"]
        out += ["## Process start-up", "",
                f"Less a start of feed alone ({whole['feed'][0] * 1e6:.0f} µs, "
                f"{whole['feed'][1]:.0f} minor page faults):", "",
                "| Program | Per start | Over the static C limit | Ratio to the static C limit "
                "| Minor page faults | Rounds (lowest–highest) |",
                "|---|---|---|---|---|---|"]
        base = seconds["C limit static"]
        for name, values in seconds.items():
            out.append(f"| {name} | {median(values) * 1e6:.0f} µs | "
                       f"{(median(values) - median(base)) * 1e6:+.0f} µs | "
                       f"{ratio_median(values, base):.2f} | {faults[name]:.0f} | "
                       f"{min(values) * 1e6:.0f}–{max(values) * 1e6:.0f} µs |")

        def extra(slower: str, faster: str) -> float:
            return (median(seconds[slower]) - median(seconds[faster])) * 1e6

        game_extra = extra("igra static", "C limit static")
        pie = extra("C limit static-pie", "C limit static")
        lines = extra("C limit static, one write per line", "C limit static")
        out += ["",
                f"- Dynamic linking: {extra('igra dynamic', 'igra static'):+.0f} µs for the "
                f"game, {extra('C limit dynamic', 'C limit static'):+.0f} µs for the C limit.",
                f"- The static game over the static C limit: {game_extra:+.0f} µs; of it, a "
                f"static PIE {pie:+.0f} µs, {settings.output_lines} writes instead of one "
                f"{lines:+.0f} µs, the rest {game_extra - pie - lines:+.0f} µs.", ""]

    if whole:
        out += hardening_lines(whole["seconds"], settings.sizes)

    if big:
        out += ["## Big inputs in detail", "",
                "| Case | Pipe on | Program | Time | Per round | User | Kernel | Minor faults "
                "| Peak RSS (largest) |",
                "|---|---|---|---|---|---|---|---|---|"]
        for case, by_placement in big:
            for placement, runs in by_placement.items():
                for who in runs:
                    times, usage = runs[who]["seconds"], runs[who]["usage"]
                    out.append(
                        f"| {case.key} | {placement} | "
                        f"{'igra static' if who == 'game' else who} | "
                        f"{median(times):.2f} s | "
                        f"{' '.join(f'{s:.2f}' for s in times)} | "
                        f"{median([x['user'] for x in usage]):.2f} s | "
                        f"{median([x['system'] for x in usage]):.2f} s | "
                        f"{median([x['faults'] for x in usage]):.0f} | "
                        f"{mib(max(x['rss'] for x in usage))} |")
        out.append("")
        if any(profiles.values()):
            out += [f"`perf report` of the game alone on a {size_text(settings.profile_size)} "
                    f"input:", ""]
            for case, _ in big:
                if profile := profiles.get(case.key):
                    out.append(f"- {case.key}: {profile_text(profile, 6)}")
            out.append("")
    if touch:
        out += ["## First touch of fresh memory", "",
                f"`touch {settings.size}`, median of {settings.big_rounds} runs: "
                f"{touch[0]:.2f} s with 4 KiB pages, {touch[1]:.2f} s with huge pages "
                f"(`madvise`).", ""]
    return "\n".join(out)


def main() -> None:
    parser = argparse.ArgumentParser(description=str(__doc__).split("\n")[0])
    parser.add_argument("--write", action="store_true",
                        help=f"also write {RESULTS.relative_to(ROOT)}")
    parser.add_argument("--rounds", type=int, default=40, help="whole-game rounds (default 40)")
    parser.add_argument("--starts", type=int, default=50,
                        help="starts of each program per whole-game round (default 50)")
    parser.add_argument("--big-rounds", type=int, default=3,
                        help="rounds of each big-input benchmark, in each placement (default 3)")
    parser.add_argument("--size", type=int, default=GIB,
                        help="bytes of the long name, junk line, blank lines (default 1 GiB)")
    parser.add_argument("--profile-size", type=int, default=256 * MIB,
                        help="bytes of the big inputs in the perf profiles (default 256 MiB; "
                             "0: no profiles)")
    parser.add_argument("--only", choices=["whole", "name", "junk", "blank", "touch"],
                        action="append",
                        help="run only these benchmarks (repeatable; not with --write)")
    settings = parser.parse_args()
    if settings.write and settings.only:
        parser.error("--write records every benchmark: leave out --only")
    wanted = set(settings.only or ["whole", "name", "junk", "blank", "touch"])
    missing = [t for t in ("hyperfine", GNU_TIME, "taskset", "gcc", "cmake") if not shutil.which(t)]
    if missing:
        fail(f"missing {', '.join(missing)}: run .ci/install bench")
    started = time.perf_counter()
    settings.start_load = os.getloadavg()

    print("bench: building", file=sys.stderr)
    expected = winning_output()
    game_static = build_game("bench-static")
    game_dynamic = build_game("bench-dynamic")
    tools = build_tools(expected)
    programs = {
        "igra static": game_static,
        "igra dynamic": game_dynamic,
        "igra static, not hardened": build_game("bench-static-unhardened"),
        "igra dynamic, not hardened": build_game("bench-dynamic-unhardened"),
        "C limit static": tools["limit-static"],
        "C limit dynamic": tools["limit-dynamic"],
        "C limit static-pie": tools["limit-static-pie"],
        "C limit static, one write per line": tools["limit-lines"],
    }
    check_whole_game(programs, tools["feed"], expected)
    settings.sizes = {name: (path.stat().st_size, elf.read(path).loaded)
                      for name, path in programs.items() if name.startswith("igra ")}
    settings.output_lines = expected.count(b"\n")
    cases = [c for c in big_cases(expected) if c.key in wanted]
    for case in cases:
        check_big_case(case, tools["gen"], game_static)

    with tempfile.TemporaryDirectory(prefix="igra-bench-") as scratch_folder:
        scratch = pathlib.Path(scratch_folder)
        whole = None
        if "whole" in wanted:
            print("bench: whole game", file=sys.stderr)
            whole = measure_whole_game(tools, programs, settings, scratch)
        big: list[tuple[BigCase, ByPlacement]] = []
        for case in cases:
            print(f"bench: {case.key}", file=sys.stderr)
            big.append((case, measure_big_case(tools, case, game_static, settings.size,
                                               settings.big_rounds, scratch)))
    profiles: dict[str, Profile | None] = {}
    if settings.profile_size:
        for case in cases:
            print(f"bench: profiling {case.key}", file=sys.stderr)
            profiles[case.key] = profile_case(case, tools, game_static, settings.profile_size)
    touch = None
    if "touch" in wanted:
        print("bench: first touch of fresh memory", file=sys.stderr)
        touch = measure_touch(tools, settings.size, settings.big_rounds)

    text = report(settings, whole, big, profiles, touch)
    print(text)
    print(f"bench: done in {time.perf_counter() - started:.0f} s", file=sys.stderr)
    if settings.write:
        earlier = RESULTS.read_text() if RESULTS.exists() else ""
        at = earlier.find(f"\n{CHANGES}\n")
        RESULTS.write_text(text + (earlier[at:] if at >= 0 else ""))
        print(f"bench: wrote {RESULTS.relative_to(ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
