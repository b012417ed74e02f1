"""Where the browser tests get the page from: scripts/serve-web.sh's
server in a process of its own (`Server`), or its handler in this process
as a test needs it (`InProcessServer`): the body of the HTML a slow
connection's second behind its head; the module held back until the test
releases it; the module's files refused; every file with a project-pages
host's max-age. Both serve on a free port of their own, so that tests run
side by side; `copy_site` gives a test class its own copy of the built page
to change or take away."""

import contextlib
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

SCRIPTS_LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                           "scripts", "lib")
sys.path.insert(0, SCRIPTS_LIB)

from serve_site import SiteHandler, serve  # noqa: E402

# scripts/serve-web.sh's server.
SERVE_SITE = os.path.join(SCRIPTS_LIB, "serve_site.py")
# The built page's folder.
SITE = os.environ.get("COINCIDENZE_SITE", "")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, what, process=None, ceiling=30):
    """Returns once something listens on `port`; fails as soon as `process`
    (what should listen) has ended, or after `ceiling` seconds."""
    deadline = time.monotonic() + ceiling
    while time.monotonic() < deadline:
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"{what} stopped at start")
        with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), 1):
            return
        time.sleep(0.05)
    raise RuntimeError(f"{what} did not start")


def copy_site(into, name="site"):
    """A copy of the built page's folder, `into`/`name`, for a test that
    changes its files or stops its server: the build's own folder is shared
    by every test running beside it."""
    folder = os.path.join(into, name)
    shutil.copytree(SITE, folder)
    return folder


def version_of(site):
    """The version `site`'s worker keeps its files under."""
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as worker:
        return re.search(r"const version = prefix \+ '([0-9a-f]+)'", worker.read()).group(1)


class Served:
    """What a test asks of a server, whichever it is: its port, its origin
    and the page's URL, `path` below the served folder's root
    ("a/b/coincidenze/", as a host that serves many folders has it).
    Started and stopped by start() and stop(), or by a with block."""

    def __init__(self, folder, path=""):
        self.folder = folder
        self.path = path
        self.port = free_port()

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.port}/"

    @property
    def url(self):
        return self.origin + self.path

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.stop()


class Server(Served):
    """A folder served as scripts/serve-web.sh serves it, by its own server
    in a process of its own."""

    def __init__(self, folder, log=None):
        super().__init__(folder)
        self.process = None
        # Where the server writes its line for every request, if anywhere.
        self.log = log

    def start(self):
        log = subprocess.DEVNULL if self.log is None else open(self.log, "ab")
        try:
            self.process = subprocess.Popen(
                [sys.executable, SERVE_SITE, self.folder, str(self.port)],
                stdout=subprocess.DEVNULL, stderr=log)
        finally:
            if self.log is not None:
                log.close()
        wait_for_port(self.port, "scripts/lib/serve_site.py", self.process, ceiling=20)

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(10)
            self.process = None


class HeldBackBodyHandler(SiteHandler):
    """Sends index.html's head at once and the rest `hold` seconds later, as
    a slow connection does. The pause stands for the network and waits for
    nothing: it only paces the bytes, so that the page's module arrives, and
    would run, before its body; what is tested is that the page starts
    whatever order its parts come in."""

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


class InProcessServer(Served):
    """The folder served by `handler`, a SiteHandler of this module, on a
    thread of this process."""

    def __init__(self, folder, handler, path=""):
        super().__init__(folder, path)
        self.handler = handler
        self.server = None
        self.thread = None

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
