#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Prints the names of the configure presets of CMakePresets.json that
inherit from the hidden preset BASE, one a line, in the file's order: with
BASE "cross", the cross targets that `make test-NAME` and CI build and test.

  tools/presets.py BASE
"""

import json
import pathlib
import sys
from collections.abc import Iterator


def presets_inheriting(base: str) -> Iterator[str]:
    """The names of the configure presets that inherit from base directly."""
    presets = json.loads((pathlib.Path(__file__).resolve().parent.parent
                          / "CMakePresets.json").read_text())["configurePresets"]
    for preset in presets:
        inherits = preset.get("inherits", [])
        if base in ([inherits] if isinstance(inherits, str) else inherits):
            yield preset["name"]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(str(__doc__).strip())
    print("\n".join(presets_inheriting(sys.argv[1])))
