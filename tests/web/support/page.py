"""The served page in Debian's Chromium, headless, for the browser tests.

Each test class serves a folder of the page's files as scripts/serve-web.sh
does, on a port of its own, and drives a fresh Chromium profile through
chromedriver; nothing is downloaded."""

import contextlib
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE = os.environ.get("COINCIDENZE_SITE", "")
LAYOUT_TABLE = os.environ.get("COINCIDENZE_LAYOUT_TABLE", "")
AXE = os.environ.get("COINCIDENZE_AXE", "")
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# Flags that let Debian's Chromium run headless as root in a container,
# with nothing of its own on the network.
CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-dev-shm-usage",
]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


# scripts/serve-web.sh's server.
SERVE_SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                          "lib", "serve_site.py")


class Server:
    """A folder served as scripts/serve-web.sh serves it."""

    def __init__(self, folder, log=None):
        self.folder = folder
        self.port = free_port()
        self.process = None
        # Where the server writes its line for every request, if anywhere.
        self.log = log

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    def start(self):
        log = subprocess.DEVNULL if self.log is None else open(self.log, "ab")
        try:
            self.process = subprocess.Popen(
                [sys.executable, SERVE_SITE, self.folder, str(self.port)],
                stdout=subprocess.DEVNULL, stderr=log)
        finally:
            if self.log is not None:
                log.close()
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", self.port), 1):
                return
            time.sleep(0.05)
        raise RuntimeError("http.server did not start")

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(10)
            self.process = None


def start_chromium(profile, extra_flags=(), page_load_strategy="normal"):
    options = webdriver.ChromeOptions()
    options.page_load_strategy = page_load_strategy
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS + list(extra_flags):
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={profile}")
    options.add_argument("--window-size=1280,800")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def load_table():
    with open(LAYOUT_TABLE, encoding="utf-8") as table:
        return json.load(table)


def pixels(twips):
    """Twips to CSS pixels: 15 twips a pixel, as at 96 dpi, to the nearest."""
    return (twips + 7) // 15


class PageCase(unittest.TestCase):
    """A fresh profile and a server for the class; the page loaded afresh for
    each test."""

    site = SITE
    flags = ()
    # When driver.get returns: "normal" once the page has loaded, "eager"
    # once its document is parsed, for tests that act while it loads.
    page_load_strategy = "normal"

    @classmethod
    def make_server(cls):
        """The server of the class's page: started by setUpClass, stopped by
        tearDownClass."""
        return Server(cls.site)

    @classmethod
    def setUpClass(cls):
        if not SITE or not os.path.isfile(os.path.join(SITE, "index.html")):
            raise RuntimeError("COINCIDENZE_SITE must name the built page's folder")
        cls.table = load_table()
        cls.scratch = tempfile.mkdtemp(prefix="coincidenze-web-")
        cls.server = cls.make_server()
        cls.server.start()
        cls.driver = start_chromium(os.path.join(cls.scratch, "profile"), cls.flags,
                                    cls.page_load_strategy)
        cls.driver.set_script_timeout(30)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        self.open_page()

    # -- the page ---------------------------------------------------------

    def open_page(self):
        self.driver.get(self.server.url)
        self.wait_ready()

    def wait_ready(self):
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.documentElement.hasAttribute('data-ready')"))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def element(self, id_):
        return self.driver.find_element("id", id_)

    def text(self, id_):
        return self.js("return document.getElementById(arguments[0]).textContent", id_)

    def captions(self):
        return tuple(self.text(name) for name in ("Label21", "Label1", "Label4"))

    def rect(self, id_):
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return {left: r.left + scrollX, top: r.top + scrollY, width: r.width,"
                       " height: r.height};", id_)

    def rows(self, kind=None):
        return [row for row in self.table["controls"] if kind is None or row["kind"] == kind]

    def box_element(self, row):
        """The element that takes a control's box: an option button's box
        holds its circle and its caption."""
        return f"{row['name']}-box" if row["kind"] == "option" else row["name"]

    # -- counting cycles ----------------------------------------------------

    def count_cycles(self):
        """From now on, counts the cycles: each rewrites Label4, even with
        the text it had."""
        self.js("window.cycles = 0; new MutationObserver((records) => {"
                " window.cycles += records.length; })"
                ".observe(document.getElementById('Label4'), {childList: true});")

    def cycles(self):
        # The observer reports after the current task.
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "setTimeout(() => done(window.cycles), 50);")

    # -- input --------------------------------------------------------------

    def blank_point(self):
        """A point of the layout area that no control covers, in viewport
        coordinates: left of the labels, above the digit row."""
        return (int(self.js("return 20 - scrollX")), int(self.js("return 60 - scrollY")))

    def mouse_clicks(self, count, at=None, double=False):
        x, y = at or self.blank_point()
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(x, y)
        for _ in range(count):
            actions.pointer_action.click()
            if double:
                actions.pointer_action.click()
        actions.perform()

    def taps(self, count, at=None):
        x, y = at or self.blank_point()
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.driver, mouse=finger)
        actions.pointer_action.move_to_location(x, y)
        for _ in range(count):
            actions.pointer_action.pointer_down().pointer_up()
        actions.perform()

    def keys(self, *keys):
        chain = ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def shift_tab(self):
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()

    def centre_of(self, id_):
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
                       id_)

    def type_entry(self, text):
        """Puts `text` into Text1 as a paste would, whole."""
        self.js("const box = document.getElementById('Text1'); box.value = arguments[0];"
                "box.dispatchEvent(new Event('input', {bubbles: true}));", text)

    def choose_manual(self):
        self.element("Option2").click()

    def focused_id(self):
        return self.js("return document.activeElement ? document.activeElement.id : null")

    def refusal_open(self):
        return self.js("return document.getElementById('refusal').open")
