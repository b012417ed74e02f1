"""Serves the page's folder on 127.0.0.1 as a well-set static host does
(web/README.md says what a host should send):

- the module's content-hashed files (coincidenze.<16 hex digits>.js/.wasm)
  may be kept by any cache for good, as their names change with their
  content; everything else is revalidated on every use, so a new version
  shows at once;
- text and WebAssembly travel gzip-compressed to browsers that accept it;
- a strong ETag, the SHA-256 of what is sent, validates a kept copy: a
  file rewritten within the same second is still sent anew (a date has
  whole seconds only, so none is sent or compared);
- the types browsers insist on: application/wasm for streaming compilation.

Usage: python3 scripts/lib/serve_site.py FOLDER PORT
(Python's standard library only; Ctrl+C stops it.)"""

import functools
import gzip
import hashlib
import http.server
import io
import mimetypes
import os
import re
import sys

HASHED_NAME = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
KEPT_FOR_GOOD = "public, max-age=31536000, immutable"
REVALIDATED = "no-cache"
COMPRESSED_TYPES = ("text/", "application/javascript", "application/wasm",
                    "application/manifest+json", "image/svg+xml")


def content_type(path):
    """The type sent for a file, by its name."""
    return SiteHandler.extensions_map.get(os.path.splitext(path)[1].lower()) or \
        mimetypes.guess_type(path)[0] or "application/octet-stream"


def compressed_type(kind):
    return kind.startswith(COMPRESSED_TYPES)


def cache_control(url_path):
    name = url_path.split("?", 1)[0].rsplit("/", 1)[-1]
    return KEPT_FOR_GOOD if HASHED_NAME.search(name) else REVALIDATED


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Connections stay open between requests, as with any real host.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
    }
    compress = True

    def end_headers(self):
        self.send_header("Cache-Control", self.cache_control())
        super().end_headers()

    def cache_control(self):
        return cache_control(self.path)

    def file_path(self):
        """The file a GET names, or None where the standard handler should
        answer (a folder without its slash, a missing file)."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return None
            path = os.path.join(path, "index.html")
        return path if os.path.isfile(path) else None

    def accepts_gzip(self):
        accepted = self.headers.get("Accept-Encoding", "")
        return any(part.split(";")[0].strip() == "gzip" for part in accepted.split(","))

    def body(self, path):
        """What is sent for a file: its bytes; a test's variant may change them."""
        with open(path, "rb") as data:
            return data.read()

    def none_match(self):
        """The tags of If-None-Match, compared weakly as HTTP asks for this
        header (W/"x" matches "x"); "*" matches any."""
        tags = [tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")]
        if "*" in tags:
            return AnyTag()
        return {tag.removeprefix("W/") for tag in tags if tag.removeprefix("W/").startswith('"')}

    def send_head(self):
        path = self.file_path()
        if path is None:
            return super().send_head()
        kind = content_type(path)
        compressed = self.compress and self.accepts_gzip() and compressed_type(kind)
        body = self.body(path)
        if compressed:
            body = gzip.compress(body, 9, mtime=0)
        # Each encoding is its own representation, with its own tag.
        tag = '"' + hashlib.sha256(body).hexdigest()[:32] + ('-gzip"' if compressed else '"')
        if tag in self.none_match():
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if compressed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.end_headers()
        return io.BytesIO(body)


class AnyTag:
    def __contains__(self, tag):
        return True


def serve(folder, port, handler=SiteHandler):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(handler, directory=folder))
    server.daemon_threads = True
    return server


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with serve(argv[1], int(argv[2])) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
