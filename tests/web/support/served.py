"""The page served with a delay where a slow network puts one, in this
process, by scripts/serve-web.sh's own handler: the body of the HTML held
back after its head, or the module held back while the page is up."""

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
    a slow connection can."""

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


class HeldBackModuleHandler(SiteHandler):
    """Answers for the module's WebAssembly only after `hold` seconds: the
    page is up long before its module, on every load. So that no load finds
    the module kept, nothing may be kept unchecked, and there is no service
    worker."""

    hold = 5.0

    def cache_control(self):
        return "no-cache"

    def send_head(self):
        path = self.path.split("?", 1)[0]
        if path.endswith("/sw.js"):
            self.send_error(404, "No service worker: every load waits for the module")
            return None
        if path.endswith(".wasm"):
            time.sleep(self.hold)
        return super().send_head()


class InProcessServer:
    """The interface of support.page.Server, for a handler of this module."""

    def __init__(self, folder, handler):
        self.folder = folder
        self.handler = handler
        self.port = free_port()
        self.server = None
        self.thread = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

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
