#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""A pretend voice for speech-dispatcher: an output module that speaks
nothing aloud but writes each utterance to a log, with when it began and
when it ended or was cut off.

It talks speech-dispatcher's output-module protocol on its standard input
and output.  An utterance takes as long as a voice of RATE characters a
second would take to say it, so that a new one, or STOP, really cuts the
one being spoken short, as it would a real voice.

The log (the file named by IGRA_VOICE_LOG) holds one JSON object a line,
written when the utterance is over: {"kind": "text" | "char" | "key" |
"sound_icon", "text": ..., "begin": t, "end": t} or, cut off, {...,
"stopped": t}; the times are seconds of the monotonic clock
(time.monotonic, the same on the whole machine).  While it speaks, the
file named as the log with ".busy" added exists.
"""

import html
import json
import os
import re
import sys
import threading
import time

RATE = float(os.environ.get("IGRA_VOICE_RATE", "200"))  # characters a second
LOG = os.environ["IGRA_VOICE_LOG"]
BUSY = LOG + ".busy"

out_lock = threading.Lock()
log_lock = threading.Lock()

# An utterance as the log holds it.
Entry = dict[str, str | float]


def reply(*lines: str) -> None:
    with out_lock:
        sys.stdout.write("".join(line + "\n" for line in lines))
        sys.stdout.flush()


def log(entry: Entry) -> None:
    with log_lock, open(LOG, "a", encoding="utf-8") as log_file:
        log_file.write(json.dumps(entry, ensure_ascii=False) + "\n")


def plain(ssml: str) -> str:
    """The words of an SSML message, as a voice would say them."""
    text = re.sub(r"<[^>]*>", "", ssml)
    return html.unescape(text)


class Voice:
    """Speaks one utterance at a time on a thread of its own."""

    def __init__(self) -> None:
        self.cut = threading.Event()
        self.thread: threading.Thread | None = None

    def speak(self, kind: str, text: str) -> None:
        self.stop()
        self.cut = threading.Event()
        self.thread = threading.Thread(target=self.say, args=(kind, text, self.cut))
        self.thread.start()

    def say(self, kind: str, text: str, cut: threading.Event) -> None:
        entry: Entry = {"kind": kind, "text": text, "begin": time.monotonic()}
        with open(BUSY, "w", encoding="utf-8"):
            pass
        reply("701 BEGIN")
        if cut.wait(max(len(text), 1) / RATE):
            entry["stopped"] = time.monotonic()
            log(entry)
            reply("703 STOP")
        else:
            entry["end"] = time.monotonic()
            log(entry)
            reply("702 END")
        os.remove(BUSY)

    def stop(self) -> None:
        if self.thread:
            self.cut.set()
            self.thread.join()
            self.thread = None


def read_block() -> list[str]:
    """The lines up to a line holding one dot, undoing the dot stuffing."""
    lines: list[str] = []
    for line in sys.stdin:
        if line == ".\n":
            return lines
        lines.append(line[1:] if line.startswith(".") else line)
    raise EOFError


def settings(ack: int, label: str) -> None:
    reply(f"{ack} OK RECEIVING {label}SETTINGS")
    read_block()


def main() -> int:
    voice = Voice()
    if sys.stdin.readline() != "INIT\n":
        return 1
    reply("299-igra's pretend voice", "299 OK LOADED SUCCESSFULLY")
    kinds = {"SPEAK": "text", "CHAR": "char", "KEY": "key", "SOUND_ICON": "sound_icon"}
    try:
        for line in sys.stdin:
            command = line.rstrip("\n")
            if command in kinds:
                reply("202 OK RECEIVING MESSAGE")
                text = "".join(read_block()).removesuffix("\n")
                reply("200 OK SPEAKING")
                voice.speak(kinds[command], plain(text) if command == "SPEAK" else text)
            elif command in ("STOP", "PAUSE"):
                voice.stop()
            elif command == "SET":
                settings(203, "")
                reply("203 OK SETTINGS RECEIVED")
            elif command == "AUDIO":
                settings(207, "AUDIO ")
                reply("203 OK AUDIO INITIALIZED")
            elif command == "LOGLEVEL":
                settings(207, "LOGLEVEL ")
                reply("203 OK LOGLEVEL SET")
            elif command.startswith("LIST VOICES"):
                reply("200-pretend\ten\tnone", "200 OK VOICE LIST SENT")
            elif command.startswith("DEBUG"):
                reply("200 OK DEBUGGING OFF")
            elif command == "QUIT":
                voice.stop()
                reply("210 OK QUIT")
                return 0
            else:
                reply("300 ERR UNKNOWN COMMAND")
    except EOFError:
        pass
    voice.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
