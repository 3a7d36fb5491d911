#!/usr/bin/python3
"""Serves the page's folder (build/web/site) as a host should:

    serve.py FOLDER PORT [--first-free] [--bind ADDRESS] [--plain] [--quiet]

- the content types the page needs (application/wasm lets the browser compile
  the program while it arrives; application/manifest+json for the manifest);
- the Brotli or gzip copy of a file (FILE.br, FILE.gz beside it) when the
  browser accepts that encoding, unless --plain;
- Cache-Control: the files named by their content (isoblocks.<hash>.*) are
  kept for a year and never asked for again; everything else (the page, the
  service worker, the manifest, the icons) is checked with the server on every
  use, so a new build is seen at once (the ETag, a hash of the content,
  lets an unchanged file be answered with 304 Not Modified).
Listens on 127.0.0.1 (or ADDRESS) and PORT (0: any free one; with
--first-free the first free one from PORT on), prints "serving FOLDER at
http://ADDRESS:PORT/" once it listens, then a line per request on stderr
unless --quiet.
"""
import argparse
import hashlib
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# Encodings by preference, with the suffix of their copies.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
VERSIONED = re.compile(r"^isoblocks\.[0-9a-f]{12}\.")


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    names = set()
    for part in header.split(","):
        name, _, parameters = part.strip().partition(";")
        quality = parameters.strip()
        if quality.startswith("q=") and float(quality[2:] or 0) == 0:
            continue
        names.add(name.strip().lower())
    return names


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # connections kept open, as a real host does
    folder = "."
    plain = False
    quiet = False

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        parts = [part for part in path.split("/") if part]
        if any(part in (".", "..") or "\\" in part for part in parts):
            self.send_error(404)
            return
        file = os.path.join(self.folder, *parts)
        if os.path.isdir(file):
            if not path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            file = os.path.join(file, "index.html")
        if not os.path.isfile(file):
            self.send_error(404)
            return
        name = os.path.basename(file)
        sent, encoding = file, None
        compressible = any(os.path.isfile(file + suffix) for _, suffix in ENCODINGS)
        if compressible and not self.plain:
            allowed = accepted(self.headers.get("Accept-Encoding", ""))
            for candidate, suffix in ENCODINGS:
                if candidate in allowed and os.path.isfile(file + suffix):
                    sent, encoding = file + suffix, candidate
                    break
        with open(sent, "rb") as body:
            content = body.read()
        # The validator is the content's own hash: a file rewritten within
        # the same second (which Last-Modified cannot tell apart) still differs.
        tag = '"%s"' % hashlib.sha256(content).hexdigest()[:20]
        if tag in self.headers.get("If-None-Match", ""):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1],
                                                   "application/octet-stream"))
        self.send_header("Content-Length", str(len(content)))
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable"
                         if VERSIONED.match(name) else "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        if send_body:
            try:
                self.wfile.write(content)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True  # the browser stopped listening

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("port", type=int)
    parser.add_argument("--first-free", action="store_true",
                        help="take the first free port from PORT on")
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--plain", action="store_true", help="never send the compressed copies")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    arguments = parser.parse_args()
    Handler.folder = os.path.abspath(arguments.folder)
    Handler.plain = arguments.plain
    Handler.quiet = arguments.quiet
    port = arguments.port
    while True:
        try:
            server = http.server.ThreadingHTTPServer((arguments.bind, port), Handler)
            break
        except OSError:
            if not arguments.first_free or port >= 65535:
                raise
            port += 1
    print(f"serving {arguments.folder} at http://{arguments.bind}:{server.server_address[1]}/",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
