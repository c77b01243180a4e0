#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Makes a built page keepable offline: writes into FOLDER/service-worker.js
every other file of the page with its SHA-256, and the build's version, a
hash of them all and of the service worker's own code.

    python3 web/build_offline.py FOLDER

Run it after every change to the folder's files (make web does); running it
again on the same files writes the same version."""
import hashlib
import json
import re
import sys
from urllib.parse import quote
from pathlib import Path

WORKER = "service-worker.js"
# The one line of the service worker that the build writes.
BUILD_LINE = re.compile(r"^const BUILD = .*;$", re.MULTILINE)
UNBUILT = "const BUILD = null;"


def page_files(folder: Path) -> list[tuple[str, bytes]]:
    """Each file of the page but the service worker, as (relative URL,
    bytes), in the order of their paths."""
    files = sorted(p for p in folder.rglob("*") if p.is_file() and p.name != WORKER)
    return [(quote(p.relative_to(folder).as_posix()), p.read_bytes()) for p in files]


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: build_offline.py FOLDER", file=sys.stderr)
        return 2
    folder = Path(sys.argv[1])
    worker = folder / WORKER
    code = worker.read_text(encoding="utf-8")
    if len(BUILD_LINE.findall(code)) != 1:
        print(f"{worker}: no single line '{UNBUILT}' to write the build into", file=sys.stderr)
        return 1
    code = BUILD_LINE.sub(UNBUILT, code)
    files = [{"path": path, "sha256": hashlib.sha256(data).hexdigest()}
             for path, data in page_files(folder)]
    version = hashlib.sha256(code.encode("utf-8"))
    for file in files:
        version.update(f"{file['sha256']}  {file['path']}\n".encode("utf-8"))
    build = {"version": version.hexdigest()[:16], "files": files}
    line = f"const BUILD = {json.dumps(build, separators=(',', ':'))};"
    worker.write_text(BUILD_LINE.sub(lambda _: line, code), encoding="utf-8")
    print(f"{folder}: build {build['version']}, {len(files)} files kept offline")
    return 0


if __name__ == "__main__":
    sys.exit(main())
