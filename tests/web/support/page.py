"""The served page in one of three engines, for the browser tests.

COINCIDENZE_ENGINE names the engine, all from Debian's packages and nothing
downloaded: chromium (headless, through chromedriver), firefox (firefox-esr
headless, through its Marionette socket behind support/marionette.py) or
webkit (WebKitGTK's MiniBrowser through WebKitWebDriver, on a private Xvfb,
since MiniBrowser has no headless mode). Each test class serves a folder of
the page's files as scripts/serve-web.sh does, on a port of its own, and
drives one fresh browser profile for the whole class.

What an engine cannot be asked to do is a named skip, never a pass: the
methods under "what the engine can emulate" skip the calling test with the
reason."""

import contextlib
import json
import os
import random
import shutil
import subprocess
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.common.exceptions import JavascriptException, NoSuchFrameException
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

from support import marionette
from support.served import SITE, Server, free_port, wait_for_port

LAYOUT_TABLE = os.environ.get("COINCIDENZE_LAYOUT_TABLE", "")
AXE = os.environ.get("COINCIDENZE_AXE", "")
ENGINE = os.environ.get("COINCIDENZE_ENGINE", "chromium")
ENGINES = ("chromium", "firefox", "webkit")
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
XVFB = "/usr/bin/Xvfb"

# The viewport every engine's tests start from, in CSS pixels.
VIEWPORT = (1280, 800)
# MiniBrowser's window keeps its toolbar and never narrows below this width
# of its viewport (measured in WebKitGTK 2.50).
WEBKIT_NARROWEST = 447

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


class Browser:
    """One engine's browser, and what stops it: the driver and the
    processes it runs on."""

    def __init__(self, engine, scratch, extra_flags=(), gtk_theme=None,
                 page_load_strategy="normal"):
        self.engine = engine
        self.page_load_strategy = page_load_strategy
        self.scratch = scratch
        self.flags = tuple(extra_flags)
        self.gtk_theme = gtk_theme
        self.firefox = None
        self.processes = []
        profile = os.path.join(scratch, f"profile-{engine}")
        if engine == "chromium":
            self.driver = start_chromium(profile, extra_flags, page_load_strategy)
        elif engine == "firefox":
            self.firefox = marionette.Firefox(profile, port_of=free_port)
            options = webdriver.FirefoxOptions()
            options.page_load_strategy = page_load_strategy
            self.driver = webdriver.Remote(self.firefox.url, options=options)
        elif engine == "webkit":
            self.driver = self.start_webkit(extra_flags)
        else:
            raise RuntimeError(f"COINCIDENZE_ENGINE: unknown engine {engine!r}")
        try:
            self.driver.set_script_timeout(30)
            self.set_viewport(*VIEWPORT)
        except Exception:
            self.stop()
            raise

    def start_xvfb(self):
        """A display of its own, its number. Xvfb's own choice takes the
        lowest free number, where parallel tests' servers start and end: a
        new one could take the number of one still ending, fail to listen
        and still announce it, leaving the browser no display. So the number
        is drawn from far above; Xvfb writes it to the pipe once it accepts
        connections, or ends at once if another server holds it."""
        for _ in range(3):
            read, write = os.pipe()
            xvfb = subprocess.Popen([XVFB, f":{random.randrange(1000, 60000)}", "-displayfd",
                                     str(write), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                                    pass_fds=(write,), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as display:
                number = display.readline().strip()
            if number:
                self.processes.append(xvfb)
                return number
            xvfb.wait()
        raise RuntimeError("Xvfb did not start on any of three displays")

    def start_webkit(self, extra_flags):
        number = self.start_xvfb()
        port = free_port()
        environment = dict(os.environ, DISPLAY=f":{number}")
        if self.gtk_theme:
            environment["GTK_THEME"] = self.gtk_theme
        driver = subprocess.Popen([WEBKIT_DRIVER, f"--port={port}"], env=environment,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(driver)
        wait_for_port(port, "WebKitWebDriver", driver)
        options = WebKitOptions()
        # WebKitWebDriver's "eager" can miss the parsed document it waits
        # for: a command after the load then hangs until the page-load
        # timeout, though the page is long up. So it waits for nothing, and
        # PageCase.open_parsed waits for the parse itself.
        options.page_load_strategy = ("none" if self.page_load_strategy == "eager"
                                      else self.page_load_strategy)
        options.binary_location = MINIBROWSER
        for flag in ["--automation", *extra_flags]:
            options.add_argument(flag)
        return webdriver.Remote(f"http://127.0.0.1:{port}", options=options)

    def viewport(self):
        """The open page's viewport, [width, height] in CSS pixels."""
        return self.driver.execute_script("return [innerWidth, innerHeight]")

    def wait_for_viewport(self, width, height, correct=None, ceiling=10):
        """Returns once the page's viewport is width x height CSS pixels,
        handing each other size read to `correct`, if given; raises
        ViewportNotReached with both sizes if it is not within `ceiling`
        seconds."""
        deadline = time.monotonic() + ceiling
        while True:
            read = self.viewport()
            if read == [width, height]:
                return
            if time.monotonic() > deadline:
                raise ViewportNotReached(width, height, read, self.engine)
            if correct is not None:
                correct(read)
            time.sleep(0.05)

    def set_viewport(self, width, height, scale=1):
        """Makes the page's viewport width x height CSS pixels, or raises
        ViewportNotReached. Firefox sizes the tab's own frame, as its
        WebDriver BiDi's setViewport does, free of the window's least size;
        elsewhere the window is sized round it, since frames and toolbars
        differ by engine."""
        if self.engine == "firefox":
            self.firefox.chrome(FIREFOX_VIEWPORT, width, height, scale)
            self.wait_for_viewport(width, height)
            return
        # The window takes a new size in its own time (WebKitGTK's on its
        # X server), so the viewport is read back, and the window corrected
        # by what it lacks, until the viewport is the one asked for: a page
        # measured at the size before the last had the other arrangement.
        # A correction is worked out only from a window and a viewport read
        # back alike twice in a row, so from one state of the window: a
        # viewport read before the window took its new size, beside the new
        # size, made a frame of negative width.
        self.driver.set_window_rect(width=width, height=height)
        before = None

        def correct(inner):
            nonlocal before
            outer = self.driver.get_window_rect()
            now = (inner, outer["width"], outer["height"])
            if now == before:
                self.driver.set_window_rect(width=outer["width"] + width - inner[0],
                                            height=outer["height"] + height - inner[1])
                before = None
            else:
                before = now

        self.wait_for_viewport(width, height, correct)

    def restarted(self, extra_flags, gtk_theme=None):
        """This engine again with other flags, on a fresh profile."""
        self.stop()
        return Browser(self.engine, tempfile.mkdtemp(dir=self.scratch), extra_flags, gtk_theme,
                       self.page_load_strategy)

    def stop(self):
        with contextlib.suppress(Exception):
            self.driver.quit()
        if self.firefox is not None:
            self.firefox.stop()
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(10)


class ViewportNotReached(AssertionError):
    """A viewport that did not take the size asked for: a page measured
    there would be measured at another size, or in the other arrangement."""

    def __init__(self, width, height, read, engine):
        super().__init__(f"{engine}: asked for a viewport of {width} x {height} CSS px,"
                         f" read {read[0]} x {read[1]}")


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
    engine = ENGINE
    # Chromium's command-line flags, for a class that needs some.
    flags = ()
    # When driver.get returns: "normal" once the page has loaded, "eager"
    # once its document is parsed, for tests that act while it loads (they
    # open it with open_parsed, which holds in WebKit too).
    page_load_strategy = "normal"

    @classmethod
    def make_sites(cls, folder):
        """For a class that changes what it serves or stops its server: its
        own copies of the page (served.copy_site), made in `folder` before
        make_server and removed with the class's scratch folder. Most
        classes serve the built page as it is."""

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
        try:
            sites = os.path.join(cls.scratch, "sites")
            os.mkdir(sites)
            cls.make_sites(sites)
            cls.server = cls.make_server()
            cls.server.start()
        except Exception:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise
        try:
            cls.browser = Browser(cls.engine, cls.scratch,
                                  cls.flags if cls.engine == "chromium" else (),
                                  page_load_strategy=cls.page_load_strategy)
        except Exception:
            cls.server.stop()
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.stop()
        cls.server.stop()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        self.open_page()

    # -- the page ---------------------------------------------------------

    def open_page(self):
        self.driver.get(self.server.url)
        self.wait_ready()

    def open_page_focused_on(self, focus):
        """The page opened afresh with the focus on the element `focus`, or
        on no control at all for "body"."""
        self.open_page()
        if focus == "body":
            self.js("document.activeElement.blur()")
        else:
            self.element(focus).click()

    def open_parsed(self):
        """Opens the page and returns once its document is parsed, as the
        "eager" strategy promises, in every engine: the old document marked
        first, so that a driver that waits for nothing cannot take it, or a
        half-made switch between the two, for the new one."""
        self.js("window.coincidenzeLeft = true")
        self.driver.get(self.server.url)
        WebDriverWait(self.driver, 20, ignored_exceptions=(NoSuchFrameException,
                                                           JavascriptException)).until(
            lambda d: d.execute_script("return window.coincidenzeLeft === undefined"
                                       " && document.readyState !== 'loading'"))

    def wait_ready(self):
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.documentElement.hasAttribute('data-ready')"))

    def wait_worker_ready(self):
        """Returns once the origin's service worker for the open page is
        active; the browser's script timeout is the ceiling."""
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => done(true));")

    def wait_controlled(self, reopen=None):
        """Waits until the page's service worker is active and controls the
        open page. A worker that did not claim the load it was installed
        from controls the next one, so then the page is loaded again, by
        `reopen` (the page's own open_page by default)."""
        self.wait_worker_ready()
        controlled = "return navigator.serviceWorker.controller !== null"
        if not self.js(controlled):
            (reopen or self.open_page)()
        self.assertTrue(self.js(controlled), "no service worker controls the page")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def cdp(self, command, params=None):
        self.needs("chromium", "Chromium's DevTools protocol")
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

    # -- what the engine can emulate ---------------------------------------

    def needs(self, engine, what):
        """Skips the test, with the reason, in every engine but `engine`."""
        if self.engine != engine:
            self.skipTest(f"{what}: only {engine} has it, not {self.engine}")

    def emulate_media(self, features):
        """Media features as a user's settings set them: a list of
        {"name": ..., "value": ...}, as Chromium's Emulation.setEmulatedMedia
        takes them; [] for none. Takes effect on the next load."""
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": features})
        elif self.engine == "firefox":
            self.browser.firefox.chrome(FIREFOX_MEDIA, {f["name"]: f["value"] for f in features})
        else:
            # WebKitGTK follows the desktop: a dark theme, which MiniBrowser
            # turns on at start, and GTK's high-contrast theme, which it
            # reads as prefers-contrast: more. It has no forced colours.
            wanted = {(f["name"], f["value"]) for f in features}
            for name, value in wanted - {("prefers-color-scheme", "dark"),
                                         ("prefers-contrast", "more")}:
                self.skipTest(f"WebKitGTK cannot emulate {name}: {value}")
            flags = ("--dark-mode",) if ("prefers-color-scheme", "dark") in wanted else ()
            theme = "HighContrast" if ("prefers-contrast", "more") in wanted else None
            if (self.browser.flags, self.browser.gtk_theme) != (flags, theme):
                self.use_browser(self.browser.restarted(flags, theme))

    def use_browser(self, browser):
        type(self).browser = browser
        type(self).driver = browser.driver

    def clear_media(self):
        if self.engine != "webkit":
            self.emulate_media([])

    def emulate_screen(self, width, height, scale, mobile):
        """A viewport of width x height CSS pixels at `scale` device pixels
        each; `mobile` asks for a phone's handling of the viewport meta."""
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
            self.browser.wait_for_viewport(width, height)
            return
        if self.engine == "webkit" and width < WEBKIT_NARROWEST:
            self.skipTest(f"MiniBrowser's window is never narrower than {WEBKIT_NARROWEST} px")
        self.browser.set_viewport(width, height, scale)

    def clear_screen(self):
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            return
        self.browser.set_viewport(*VIEWPORT)

    def requested_urls(self):
        """The URLs the browser asked for since the last call. Chromium's
        network log has every request, the service worker's too; elsewhere
        the page's resource timing has the page's own requests, of every
        origin (the worker's are not in it)."""
        if self.engine == "chromium":
            urls = []
            for entry in self.driver.get_log("performance"):
                message = json.loads(entry["message"])["message"]
                if message["method"] == "Network.requestWillBeSent":
                    urls.append(message["params"]["request"]["url"])
            return urls
        return self.js("const urls = performance.getEntries()"
                       ".filter((e) => e.entryType === 'navigation' || e.entryType === 'resource')"
                       ".map((e) => e.name); performance.clearResourceTimings(); return urls;")

    def forget_console(self):
        """Drops what the console holds so far, in engines that show it."""
        if self.engine != "webkit":
            self.console()

    def console(self):
        """What the page wrote to the browser's console since the last call,
        its own errors and the browser's about it (a policy's refusals):
        [{"level": "SEVERE" or "WARNING" or "INFO", "message": ...}]."""
        if self.engine == "chromium":
            return [{"level": e["level"], "message": e["message"]}
                    for e in self.driver.get_log("browser")]
        if self.engine == "firefox":
            seen = getattr(type(self), "console_seen", 0)
            count, entries = self.browser.firefox.chrome(FIREFOX_CONSOLE, seen)
            type(self).console_seen = count
            return [{"level": level, "message": message} for level, message in entries]
        self.skipTest("WebKitWebDriver gives no access to the browser's console")


# The page's messages in Firefox's console service, from the index `seen`
# on; messages of the browser's own windows are left out.
FIREFOX_CONSOLE = """
const all = Services.console.getMessageArray() || [];
const entries = [];
for (const m of all.slice(arguments[0])) {
  if (m instanceof Ci.nsIScriptError) {
    if (m.isFromChromeContext) continue;
    entries.push([m.flags & Ci.nsIScriptError.warningFlag ? "WARNING" : "SEVERE", m.message]);
  } else {
    entries.push(["INFO", m.message]);
  }
}
return [all.length, entries];
"""


# Firefox's media features, set from its privileged context: the tab's own
# override for the colour scheme and forced colours, and the accessibility
# theme a user's system asks for, which Firefox reads as prefers-contrast.
FIREFOX_MEDIA = """
const features = arguments[0];
const context = gBrowser.selectedBrowser.browsingContext.top;
context.prefersColorSchemeOverride = features["prefers-color-scheme"] || "none";
context.forcedColorsOverride = features["forced-colors"] || "none";
if (features["prefers-contrast"] === "more") {
  Services.prefs.setIntPref("ui.useAccessibilityTheme", 1);
  Services.prefs.setIntPref("browser.display.document_color_use", 1);
} else {
  Services.prefs.clearUserPref("ui.useAccessibilityTheme");
  Services.prefs.clearUserPref("browser.display.document_color_use");
}
"""

FIREFOX_VIEWPORT = """
const [width, height, scale] = arguments;
const browser = gBrowser.selectedBrowser;
browser.style.setProperty("width", width + "px");
browser.style.setProperty("height", height + "px");
browser.style.setProperty("flex", "none");
browser.browsingContext.top.overrideDPPX = scale === 1 ? 0 : scale;
"""
