"""The page served, in this process, by scripts/serve-web.sh's own handler
as a test needs it: the body of the HTML a slow connection's second behind
its head; the module held back until the test releases it; the module's
files refused; every file with a project-pages host's max-age."""

import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "lib"))

from serve_site import SiteHandler, serve  # noqa: E402

from .page import free_port  # noqa: E402


class HeldBackBodyHandler(SiteHandler):
    """Sends index.html's head at once and the rest `hold` seconds later, as
    a slow connection can: the delay is the network's, what is tested is
    that the page starts whatever it brings."""

    hold = 1.0
    compress = False  # the head must reach the browser alone, not in a gzip stream

    def copyfile(self, source, outputfile):
        data = source.read()
        cut = data.find(b"<body>")
        if not self.path.split("?", 1)[0].endswith(("/", "/index.html")) or cut < 0:
            outputfile.write(data)
            return
        outputfile.write(data[:cut])
        outputfile.flush()
        time.sleep(self.hold)
        outputfile.write(data[cut:])


class Gate:
    """Held until the test opens it; closed again for the next load."""

    # Far past any test's wait: a test that never opens the gate fails on
    # its own ceiling, not here.
    CEILING = 120

    def __init__(self):
        self.opened = threading.Event()

    def close(self):
        self.opened.clear()

    def open(self):
        self.opened.set()

    def wait(self):
        self.opened.wait(self.CEILING)


class HeldBackModuleHandler(SiteHandler):
    """Answers for the module's WebAssembly only once the test opens `gate`:
    the page is up, and the test acts, before its module. So that no load
    finds the module kept, nothing may be kept unchecked, and there is no
    service worker."""

    gate = None  # a Gate, set by the test class

    def cache_control(self):
        return "no-cache"

    def send_head(self):
        path = self.path.split("?", 1)[0]
        if path.endswith("/sw.js"):
            self.send_error(404, "No service worker: every load waits for the module")
            return None
        if path.endswith(".wasm"):
            self.gate.wait()
        return super().send_head()


class RefusedHandler(SiteHandler):
    """Answers 404 for every file whose name ends with one of `refused`, as
    a filter or a broken upload does, and sends what is no WebAssembly for
    every file whose name ends with one of `corrupted`. Nothing may be kept,
    so each load asks again."""

    refused = ()
    corrupted = ()

    def cache_control(self):
        return "no-store"

    def body(self, path):
        if path.endswith(tuple(self.corrupted)):
            return b"\0asm\x01\0\0\0 truncated by a broken upload"
        return super().body(path)

    def send_head(self):
        if self.path.split("?", 1)[0].endswith(tuple(self.refused)):
            self.send_error(404, "Refused by the test")
            return None
        return super().send_head()


class ProjectPagesHandler(SiteHandler):
    """As a common project-pages host serves a folder: every file with the
    same max-age and the strong ETag, no other cache rule to be had."""

    def cache_control(self):
        return "max-age=600"


class InProcessServer:
    """The interface of support.page.Server, for a handler of this module;
    `url` is the page's folder, `path` below the served folder's root
    ("a/b/coincidenze/"), as a host that serves many folders has it."""

    def __init__(self, folder, handler, path=""):
        self.folder = folder
        self.handler = handler
        self.path = path
        self.port = free_port()
        self.server = None
        self.thread = None

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.port}/"

    @property
    def url(self):
        return self.origin + self.path

    def start(self):
        self.server = serve(self.folder, self.port, self.handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.thread.join(10)
            self.server = None
