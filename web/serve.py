#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Serves a built page on 127.0.0.1, each file with its type, for playing
it locally (make serve) and for its tests:

    python3 web/serve.py [--port N] [--under PATH] FOLDER

--port 0 takes any free port.  --under mounts the page in a sub-folder of
the site (--under games/igra serves it at /games/igra/), as a host that
publishes it beside other things would.  Once listening it prints one line,
"serving FOLDER on http://127.0.0.1:PORT/PATH/".  Only the files of FOLDER
whose types it knows are served; anything else, a directory listing
included, is 404.  Only a request answered with an error is logged, on standard
output: "HTTP 404 GET /PATH"."""
import argparse
import http.server
import sys
from pathlib import Path
from typing import Any
from urllib.parse import unquote, urlsplit

# The type of every kind of file the page has: browsers require these for
# module scripts and the service worker, style sheets, the WebAssembly
# module and the manifest, and nosniff (below) holds them to it.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}


def handler_for(folder: Path, under: str) -> type[http.server.BaseHTTPRequestHandler]:
    """The request handler serving `folder` at the site path `under` (which
    begins and ends with a slash)."""

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # The body follows the headers in a second write: with Nagle's
        # algorithm on, it would wait for the browser's delayed
        # acknowledgement of the headers (40 ms on Linux).
        disable_nagle_algorithm = True

        def do_GET(self) -> None:
            self.respond(send_body=True)

        def do_HEAD(self) -> None:
            self.respond(send_body=False)

        def respond(self, send_body: bool) -> None:
            """Answers the request, with the body when `send_body`."""
            path = unquote(urlsplit(self.path).path)
            if path + "/" == under:
                self.send_response(301)
                self.send_header("Location", under)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            file = self.file_for(path)
            if file is None:
                self.send_error(404)
                return
            data = file.read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", TYPES[file.suffix])
            self.send_header("Content-Length", str(len(data)))
            self.send_header("X-Content-Type-Options", "nosniff")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if send_body:
                self.wfile.write(data)

        def file_for(self, path: str) -> Path | None:
            """The file that `path` names, or None."""
            if not path.startswith(under):
                return None
            rest = path[len(under):]
            if rest == "" or rest.endswith("/"):
                rest += "index.html"
            parts = rest.split("/")
            if any(part in ("", ".", "..") or part.startswith(".") for part in parts):
                return None
            file = folder.joinpath(*parts)
            try:
                inside = file.resolve().is_relative_to(folder) and file.is_file()
            except (OSError, ValueError):  # a name the system refuses, or a NUL byte
                return None
            return file if inside and file.suffix in TYPES else None

        def log_request(self, code: int | str = "-", size: int | str = "-") -> None:
            if isinstance(code, int) and code >= 400:
                print(f"HTTP {int(code)} {self.command} {self.path}", flush=True)

        def log_message(self, format: str, *args: Any) -> None:
            pass

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request: Any, client_address: Any) -> None:
        # A browser closing a connection mid-answer is normal, not an error.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main() -> int:
    parser = argparse.ArgumentParser(description="Serves a built page on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8000,
                        help="the port, 0 for any free one (8000)")
    parser.add_argument("--under", default="", help="the site folder to serve the page in (none)")
    parser.add_argument("folder", help="the built page, e.g. build/web")
    args = parser.parse_args()
    folder = Path(args.folder).resolve()
    if not (folder / "index.html").is_file():
        parser.error(f"{args.folder} holds no index.html: run make web first")
    under = "/" + "".join(part + "/" for part in args.under.split("/") if part)
    try:
        server = Server(("127.0.0.1", args.port), handler_for(folder, under))
    except OSError as error:
        parser.exit(1, f"serve.py: cannot listen on 127.0.0.1:{args.port}: {error.strerror}\n")
    port = server.server_address[1]
    print(f"serving {args.folder} on http://127.0.0.1:{port}{under}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
