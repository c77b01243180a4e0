# SPDX-License-Identifier: BSD-2-Clause
"""The text of fuzz/story_model.h, the C++ header through which the game
fuzzer knows the story: the name prompt, the last text of every way the game
ends (levels.ENDINGS), the end of every question's prompt, and the routine
and source file of each part of the story, all taken from the transcript
model in tests/transcripts, the tests' own copy of the story.
tests/transcripts/derive.py writes the header and tests that it is current.
"""

import levels  # tests/transcripts, on the path of derive.py
import script as s
from casekit import CRLF

# A name no text holds: what follows its last place in a text is the same for
# every name.
MARK = b"\x00"


def after_name(text: bytes) -> bytes:
    """What a text holds after the name's last place in it (all, if none)."""
    return text.rsplit(MARK, 1)[-1]


def last_line(text: bytes) -> bytes:
    """The last line of a text, its line end included, where it has one."""
    body = text[:-len(CRLF)] if text.endswith(CRLF) else text
    start = body.rfind(CRLF)
    return text[start + len(CRLF):] if start >= 0 else text


def endings() -> list[bytes]:
    """The last text of each way the game ends with status 0."""
    texts = [after_name(last_line(s.output(MARK, [s.opening] + path)))
             for _, _, _, path in levels.ENDINGS]
    return list(dict.fromkeys(texts))


def question_ends() -> list[bytes]:
    """What the game writes last before each answer it reads."""
    ends: list[bytes] = []
    for block in levels.WIN:
        steps = block(MARK)
        if steps[-1] == s.ASK:
            written = b""
            for step in steps[:-1]:
                written = written + step if isinstance(step, bytes) else b""
            ends.append(after_name(written))
    return list(dict.fromkeys(ends))


def literal(text: bytes) -> str:
    """A C++ string literal of the bytes: octal escapes, which never run on
    into the next character."""
    out: list[str] = []
    for byte in text:
        char = chr(byte)
        if char in '"\\?':
            out.append("\\" + char)
        elif char in "\r\n":
            out.append({"\r": "\\r", "\n": "\\n"}[char])
        elif 32 <= byte < 127:
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def array(name: str, texts: list[bytes], about: str) -> str:
    """A C++ array `name` of the texts as string views, its doc comment `about`."""
    rows = "".join(f"    {literal(text)},\n" for text in texts)
    return (f"/// {about}\n"
            f"inline constexpr std::array<std::string_view, {len(texts)}> {name} = {{\n"
            f"{rows}}};\n")


def header() -> str:
    """The text of fuzz/story_model.h."""
    name_prompt = s.name_prompt()
    parts = "".join(f'    {{{literal(routine.encode())}, {literal(file.encode())}}},\n'
                    for routine, file in s.PARTS.values())
    return f"""\
// Written from the transcript model by tests/transcripts/derive.py: do not edit.
#ifndef IGRA_FUZZ_STORY_MODEL_H_
#define IGRA_FUZZ_STORY_MODEL_H_

#include <array>
#include <string_view>

namespace story_model {{

/// The game's first text.
inline constexpr std::string_view kNamePrompt = {literal(name_prompt)};

{array("kEndings", endings(), "The last text of every way the game ends with status 0.")}
{array("kQuestionEnds", question_ends(), "The end of every question's prompt.")}
/// The routine of each part of the story and its source file, as a run-time
/// error report names them.
inline constexpr std::array<std::array<std::string_view, 2>, {len(s.PARTS)}> kParts = {{{{
{parts}}}}};

}}  // namespace story_model

#endif  // IGRA_FUZZ_STORY_MODEL_H_
"""
