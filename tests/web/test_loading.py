"""How the page loads and updates, driven in the browser: it starts whatever
order its parts arrive in, keeps what a user does before its module is
ready, never mixes two versions' files, runs under a policy without
'unsafe-eval', and is served with cache rules a browser may rely on."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from support import word_model
from support.page import PageCase, Server
from support.served import HeldBackBodyHandler, HeldBackModuleHandler, InProcessServer

PUBLISH_INPUTS = os.environ.get("COINCIDENZE_PUBLISH_INPUTS", "")
PUBLISH_KEPT = os.environ.get("COINCIDENZE_PUBLISH_KEPT", "").split(",")
PUBLISHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web")
HASHED_MODULE = re.compile(r"coincidenze\.[0-9a-f]{16}\.(?:js|wasm)")


def browser_errors(case):
    return [entry["message"] for entry in case.console() if entry["level"] == "SEVERE"]


class HeldBackBody(PageCase):
    """The HTML's body a second behind its head: the module arrives, and
    would run, before any control exists."""

    @classmethod
    def make_server(cls):
        return InProcessServer(cls.site, HeldBackBodyHandler)

    def test_the_page_starts_and_answers_a_click(self):
        self.forget_console()
        for visit in ("first", "again"):
            with self.subTest(visit):
                self.open_page()
                self.count_cycles()
                self.mouse_clicks(1)
                self.assertEqual(self.cycles(), 1)
                self.assertIsNotNone(word_model.word_shown(self.captions()), self.captions())
                self.assertEqual(browser_errors(self), [])


class EarlyInput(PageCase):
    """The module held back five seconds while the page is up: what the user
    does meanwhile must count once the module is ready."""

    page_load_strategy = "eager"

    @classmethod
    def make_server(cls):
        return InProcessServer(cls.site, HeldBackModuleHandler)

    def setUp(self):
        pass  # each test opens the page itself and acts before it is ready

    def open_unready(self):
        self.open_parsed()
        self.assertFalse(self.is_ready())
        # Listening now, before the module: every cycle, also the kept ones.
        self.count_cycles()

    def is_ready(self):
        return self.js("return document.documentElement.hasAttribute('data-ready')")

    def acted_before_ready(self):
        # Otherwise the test would prove nothing about early input.
        self.assertFalse(self.is_ready(), "the module was ready before the test had acted")
        self.wait_ready()

    def test_a_choice_and_an_entry_made_early_stay_as_the_user_left_them(self):
        self.open_unready()
        self.choose_manual()
        box = self.element("Text1")
        box.click()
        box.send_keys("255")
        self.acted_before_ready()
        self.assertTrue(self.element("Option2").is_selected())
        self.assertFalse(self.element("Option1").is_selected())
        self.assertEqual(box.get_attribute("value"), "255")
        self.assertEqual(self.cycles(), 0)
        self.assertEqual(self.text("Label4"), word_model.INPUT_PREFIX)
        # The module reads the early state as it stands.
        self.mouse_clicks(1)
        self.assertEqual(self.captions(), word_model.captions_of(255))

    # name, what is done before the module is ready, cycles once it is
    EARLY_CYCLES = [
        ("one_tap", lambda case: case.taps(1), 1),
        ("three_taps", lambda case: case.taps(3), 3),
        ("two_clicks", lambda case: case.mouse_clicks(2), 2),
        ("an_enter", lambda case: case.keys(Keys.ENTER), 1),
        ("taps_and_enters", lambda case: (case.taps(2), case.keys(Keys.ENTER, Keys.ENTER)), 4),
        ("a_tap_on_a_label", lambda case: case.taps(1, at=case.centre_of("Label2")), 0),
    ]

    def test_taps_and_enters_made_early_each_run_one_cycle_once_ready(self):
        for name, act, cycles in self.EARLY_CYCLES:
            with self.subTest(name):
                self.open_unready()
                self.js("document.activeElement.blur()")
                act(self)
                self.acted_before_ready()
                self.assertEqual(self.cycles(), cycles)
                if cycles:
                    self.assertIsNotNone(word_model.word_shown(self.captions()), self.captions())

    def test_early_taps_after_a_refused_entry_open_one_refusal_and_run_nothing(self):
        self.open_unready()
        self.choose_manual()
        self.type_entry("1.000")
        before = self.captions()
        self.taps(3)
        self.acted_before_ready()
        self.assertTrue(self.refusal_open())
        self.assertEqual(self.cycles(), 0)
        self.assertEqual(self.captions(), before)
        # Closed, the page answers as usual.
        self.keys(Keys.ESCAPE)
        WebDriverWait(self.driver, 5).until(lambda d: not self.refusal_open())
        self.type_entry("7")
        self.mouse_clicks(1)
        self.assertEqual(self.captions(), word_model.captions_of(7))

    def test_the_page_opens_in_its_start_state_before_its_module(self):
        # The first paint needs no script of the module: the HTML holds the
        # state the window opens in, random mode and the input line's prefix.
        self.open_unready()
        self.assertTrue(self.element("Option1").is_selected())
        self.assertFalse(self.element("Option2").is_selected())
        self.assertEqual(self.element("Text1").get_attribute("value"), "")
        self.assertEqual(self.text("Label21"), word_model.COUNT_AT_START)
        self.assertEqual(self.text("Label4"), word_model.INPUT_PREFIX)
        self.assertFalse(self.is_ready())


class PolicyWithoutUnsafeEval(PageCase):
    def policy(self):
        return self.js("return document.querySelector("
                       "'meta[http-equiv=Content-Security-Policy]').content")

    def test_the_policy_allows_webassembly_but_no_eval(self):
        directives = {d.split()[0]: d.split()[1:] for d in self.policy().split(";") if d.strip()}
        self.assertNotIn("'unsafe-eval'", directives["script-src"])
        self.assertIn("'wasm-unsafe-eval'", directives["script-src"])
        self.assertNotIn("'unsafe-inline'", directives["script-src"])

    def test_the_page_works_under_its_policy(self):
        # Ready means the glue, the module and the inline script all ran
        # under the policy; a cycle means they are wired together.
        self.assertTrue(self.js("return typeof window.form1Events === 'object'"))
        self.count_cycles()
        self.keys(Keys.ENTER)
        self.assertEqual(self.cycles(), 1)
        # Chromium says "Content Security Policy", Firefox "Content-Security-Policy".
        violations = [m for m in self.console()
                      if re.search("Content.Security.Policy", m["message"])]
        self.assertEqual(violations, [])


class Updates(PageCase):
    """Version 1 served and kept, version 2 published over it as a host
    replaces a folder: a reload, online and then offline, uses version 2's
    files only."""

    @classmethod
    def setUpClass(cls):
        cls.scratch_sites = tempfile.mkdtemp(prefix="coincidenze-versions-")
        cls.version_1 = os.path.join(cls.scratch_sites, "1")
        cls.version_2 = os.path.join(cls.scratch_sites, "2")
        shutil.copytree(os.environ["COINCIDENZE_SITE"], cls.version_1)
        publish_next_version(cls.version_1, cls.version_2)
        cls.served = os.path.join(cls.scratch_sites, "served")
        shutil.copytree(cls.version_1, cls.served)
        cls.site = cls.served
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.scratch_sites, ignore_errors=True)

    def module_files(self):
        """The module's files this load of the page asked for."""
        names = self.js("return performance.getEntriesByType('resource').map((e) => e.name)")
        return {HASHED_MODULE.search(url).group(0) for url in names if HASHED_MODULE.search(url)}

    def versions_kept(self):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; caches.keys().then(done);")

    def wait_controlled(self):
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => done(true));")
        if not self.js("return navigator.serviceWorker.controller !== null"):
            self.open_page()

    def new_worker_in_control(self):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.getRegistration().then((r) => {"
            "  const controller = navigator.serviceWorker.controller;"
            "  done(r.installing === null && r.waiting === null && r.active !== null"
            "       && r.active.state === 'activated' && controller === r.active);"
            "});")

    def assert_version_2_alone(self):
        self.assertEqual(self.driver.title, VERSION_2_TITLE)
        self.assertEqual(self.module_files(), files_named(self.version_2))
        self.count_cycles()
        self.mouse_clicks(1)
        self.assertEqual(self.cycles(), 1)

    def test_a_reload_after_an_update_uses_the_new_version_alone_online_and_offline(self):
        self.assertNotEqual(files_named(self.version_1), files_named(self.version_2))
        self.wait_controlled()
        self.assertEqual(self.module_files(), files_named(self.version_1))
        shutil.rmtree(self.served)
        shutil.copytree(self.version_2, self.served)

        self.open_page()
        self.assert_version_2_alone()

        # Version 2's worker takes over and keeps version 2 alone.
        version_2 = worker_version(self.version_2)
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => done());")
        WebDriverWait(self.driver, 20).until(lambda d: self.versions_kept() == [version_2])
        # Version 1's cache goes early in the new worker's activation; the
        # network goes only once that worker is activated and controls the
        # page, as a user's browser eventually has it.
        WebDriverWait(self.driver, 20).until(lambda d: self.new_worker_in_control())
        self.server.stop()
        try:
            self.open_page()
            self.assert_version_2_alone()
        finally:
            self.server.start()


VERSION_2_TITLE = "Versione 2"


def files_named(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        return set(HASHED_MODULE.findall(page.read()))


def worker_version(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as worker:
        return re.search(r"const version = '([^']+)'", worker.read()).group(1)


def publish_next_version(version_1, version_2):
    """Publishes, as the build does, a version 2 whose page, glue and module
    all differ from version 1's: a new title, a comment in the glue, a custom
    section in the module."""
    parts = tempfile.mkdtemp(prefix="coincidenze-parts-")
    try:
        with open(os.path.join(PUBLISH_INPUTS, "index.html"), encoding="utf-8") as page:
            html = page.read()
        with open(os.path.join(parts, "index.html"), "w", encoding="utf-8") as page:
            page.write(re.sub(r"<title>[^<]*</title>", f"<title>{VERSION_2_TITLE}</title>", html,
                              count=1))
        with open(os.path.join(PUBLISH_INPUTS, "module", "coincidenze.js"), encoding="utf-8") as glue:
            script = glue.read()
        with open(os.path.join(parts, "coincidenze.js"), "w", encoding="utf-8") as glue:
            glue.write(script + "\n// version 2\n")
        with open(os.path.join(PUBLISH_INPUTS, "module", "coincidenze.wasm"), "rb") as module:
            wasm = module.read()
        name, payload = b"version", b"2"
        section = bytes([len(name)]) + name + payload
        with open(os.path.join(parts, "coincidenze.wasm"), "wb") as module:
            module.write(wasm + bytes([0, len(section)]) + section)
        os.makedirs(version_2)
        for kept in PUBLISH_KEPT:
            shutil.copy(os.path.join(version_1, kept), version_2)
        subprocess.run(
            ["cmake", f"-DPAGE={parts}/index.html", f"-DGLUE={parts}/coincidenze.js",
             f"-DWASM={parts}/coincidenze.wasm", f"-DSITE={version_2}",
             "-DKEPT=" + ";".join(PUBLISH_KEPT), f"-DTEMPLATE={PUBLISHER}/sw.js.in",
             "-P", f"{PUBLISHER}/publish_site.cmake"], check=True)
    finally:
        shutil.rmtree(parts, ignore_errors=True)


class FirstVisitTravel(PageCase):
    """A fresh browser's first visit, the server counting what it sends."""

    @classmethod
    def make_server(cls):
        cls.log = os.path.join(tempfile.mkdtemp(prefix="coincidenze-log-"), "requests.log")
        return Server(cls.site, log=cls.log)

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(os.path.dirname(cls.log), ignore_errors=True)

    def test_each_file_travels_once_and_the_worker_keeps_them_all(self):
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => done(true));")
        kept = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "caches.keys().then((names) => caches.open(names[0]))"
            ".then((cache) => cache.keys()).then((requests) => done(requests.map("
            "(r) => new URL(r.url).pathname)));")
        self.assertEqual(set(kept), {"/"} | {"/" + name for name in
                                            files_named(self.site) | set(PUBLISH_KEPT)})
        if self.engine == "webkit":
            # Measured: a file fetched twice there is sent twice in full,
            # not even revalidated, so the worker cannot find what the
            # visit has just loaded.
            self.skipTest("MiniBrowser's automation session keeps no HTTP cache, so its "
                          "service worker fetches every file again")
        time.sleep(0.5)  # the server writes its last lines
        with open(self.log, encoding="utf-8") as lines:
            sent = re.findall(r'"GET (\S+) HTTP/[0-9.]+" 200', lines.read())
        twice = {path for path in sent if sent.count(path) > 1}
        self.assertEqual(twice, set(), sent)


class ServedAsAHostShould(unittest.TestCase):
    """scripts/serve-web.sh's server, asked over HTTP as a browser asks."""

    @classmethod
    def setUpClass(cls):
        cls.site = os.environ["COINCIDENZE_SITE"]
        cls.server = Server(cls.site)
        cls.server.start()
        with open(os.path.join(cls.site, "index.html"), encoding="utf-8") as page:
            cls.module = sorted(HASHED_MODULE.findall(page.read()))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def get(self, path, headers=None):
        request = urllib.request.Request(self.server.url + path, headers=headers or {})
        try:
            with urllib.request.urlopen(request, timeout=10) as response:
                return response.status, response.headers, response.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, b""

    def test_hashed_files_are_kept_for_good_and_the_rest_revalidated(self):
        glue, wasm = sorted(self.module, key=lambda name: name.endswith(".wasm"))
        # path, type, whether it may be kept for good
        cases = [
            ("", "text/html", False),
            ("index.html", "text/html", False),
            ("sw.js", "text/javascript", False),
            ("manifest.webmanifest", "application/manifest+json", False),
            (glue, "text/javascript", True),
            (wasm, "application/wasm", True),
        ]
        for path, kind, for_good in cases:
            with self.subTest(path or "/"):
                status, headers, body = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"].split(";")[0], kind)
                cache = headers["Cache-Control"]
                if for_good:
                    self.assertIn("immutable", cache)
                    self.assertIn("max-age=31536000", cache)
                else:
                    self.assertEqual(cache, "no-cache")
                with open(os.path.join(self.site, path or "index.html"), "rb") as data:
                    self.assertEqual(body, data.read())

    def test_text_and_webassembly_travel_compressed_when_accepted(self):
        for path in ["index.html"] + self.module:
            with self.subTest(path):
                status, headers, body = self.get(path, {"Accept-Encoding": "br, gzip"})
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Encoding"], "gzip")
                self.assertEqual(int(headers["Content-Length"]), len(body))
                with open(os.path.join(self.site, path), "rb") as data:
                    self.assertEqual(gzip.decompress(body), data.read())
                self.assertIn("Accept-Encoding", headers["Vary"])

    def test_an_unchanged_file_is_not_sent_again_and_a_missing_one_is_not_found(self):
        status, headers, _ = self.get("index.html")
        status, _, body = self.get("index.html", {"If-Modified-Since": headers["Last-Modified"]})
        self.assertEqual((status, body), (304, b""))
        status, _, _ = self.get("coincidenze.0123456789abcdef.wasm")
        self.assertEqual(status, 404)


if __name__ == "__main__":
    unittest.main()
