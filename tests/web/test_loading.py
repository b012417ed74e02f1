"""How the page loads and updates, driven in the browser: it starts whatever
order its parts arrive in, keeps what a user does before its module is
ready, never mixes two versions' files, runs under a policy without
'unsafe-eval', and is served with cache rules a browser may rely on."""

import gzip
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import urllib.error
import urllib.request

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from support import word_model
from support.page import PageCase
from support.served import (Gate, HeldBackBodyHandler, HeldBackModuleHandler, InProcessServer,
                            ProjectPagesHandler, RefusedHandler, Server, copy_site,
                            version_of)
from serve_site import SiteHandler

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
    """The module held back until the test has acted on the page: what the
    user does meanwhile must count once the module is ready."""

    page_load_strategy = "eager"

    @classmethod
    def make_server(cls):
        cls.gate = Gate()
        handler = type("Held", (HeldBackModuleHandler,), {"gate": cls.gate})
        return InProcessServer(cls.site, handler)

    def setUp(self):
        pass  # each test opens the page itself and acts before it is ready

    def tearDown(self):
        self.gate.open()  # no request of a load left waiting

    def open_unready(self):
        self.gate.close()
        self.open_parsed()
        self.assertFalse(self.is_ready())
        # Listening now, before the module: every cycle, also the kept ones.
        self.count_cycles()

    def is_ready(self):
        return self.js("return document.documentElement.hasAttribute('data-ready')")

    def acted_before_ready(self):
        # Otherwise the test would prove nothing about early input.
        self.assertFalse(self.is_ready(), "the module was ready before the test had acted")
        self.gate.open()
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

    def test_input_past_what_a_user_makes_in_a_wait_is_dropped_not_kept(self):
        # Far more than any wait sees; kept whole, each would run a cycle.
        pressed = 1000
        self.open_unready()
        self.js("document.activeElement.blur();"
                "for (let i = 0; i < arguments[0]; ++i) {"
                "  document.body.dispatchEvent(new KeyboardEvent('keydown',"
                "      {key: 'Enter', bubbles: true}));"
                "}", pressed)
        self.acted_before_ready()
        cycles = self.cycles()
        self.assertGreater(cycles, 3)  # a user's early Enters still run
        self.assertLess(cycles, pressed)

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


class VersionsCase(PageCase):
    """What the version tests ask the page about its worker and files."""

    def module_files(self):
        """The module's files this load of the page asked for."""
        names = self.js("return performance.getEntriesByType('resource').map((e) => e.name)")
        return {HASHED_MODULE.search(url).group(0) for url in names if HASHED_MODULE.search(url)}

    def versions_kept(self):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; caches.keys().then(done);")

    def new_worker_in_control(self):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.getRegistration().then((r) => {"
            "  const controller = navigator.serviceWorker.controller;"
            "  done(r.installing === null && r.waiting === null && r.active !== null"
            "       && r.active.state === 'activated' && controller === r.active);"
            "});")

    def update_worker(self):
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => done());")


class Updates(VersionsCase):
    """Version 1 served and kept, version 2 published over it as a host
    replaces a folder: a reload, online and then offline, uses version 2's
    files only, its manifest and icon included."""

    # How the host serves the folder, and where below its root.
    host = SiteHandler
    folder = ""

    @classmethod
    def make_sites(cls, folder):
        cls.version_1, cls.version_2 = two_versions(folder)
        cls.root = os.path.join(folder, "root")
        cls.served = os.path.join(cls.root, cls.folder)
        shutil.copytree(cls.version_1, cls.served)

    @classmethod
    def make_server(cls):
        return InProcessServer(cls.root, cls.host, cls.folder)

    def linked(self, relation):
        """The file this load of the page links to as `relation`, as the page
        gets it (through its worker, if one controls it)."""
        return fetched(self, self.js(
            "return document.querySelector(`link[rel=${arguments[0]}]`).getAttribute('href')",
            relation))

    def manifest_of_the_page(self):
        return self.linked("manifest")

    def assert_version_alone(self, site):
        self.assertEqual(self.module_files(), files_named(site))
        self.assertEqual(self.manifest_of_the_page(), file_bytes(site, "manifest.webmanifest"))
        self.assertEqual(self.linked("icon"), file_bytes(site, "icon.svg"))

    def assert_version_2_alone(self):
        self.assertEqual(self.driver.title, VERSION_2_TITLE)
        self.assert_version_alone(self.version_2)
        self.count_cycles()
        self.mouse_clicks(1)
        self.assertEqual(self.cycles(), 1)

    def test_a_reload_after_an_update_uses_the_new_version_alone_online_and_offline(self):
        self.assertNotEqual(files_named(self.version_1), files_named(self.version_2))
        for name in ("manifest.webmanifest", "icon.svg"):
            self.assertNotEqual(file_bytes(self.version_1, name), file_bytes(self.version_2, name))
        self.wait_controlled()
        self.assert_version_alone(self.version_1)
        upload(self.version_2, self.served)

        self.open_page()
        self.assert_version_2_alone()

        # Version 2's worker takes over and keeps version 2 alone, here
        # (its manifest too, though version 1's is in the HTTP cache).
        version_2 = cache_name(self.server.url, self.version_2)
        self.update_worker()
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


class UpdatesOnAProjectPagesHost(Updates):
    """The same update in a folder deep below a host's root, every file sent
    with max-age=600 and an ETag, as a code host's project pages are."""

    host = ProjectPagesHandler
    folder = "a/b/coincidenze/"

    def test_the_installed_app_stays_within_its_folder(self):
        manifest_url = self.js("return document.querySelector('link[rel=manifest]').href")
        manifest = json.loads(self.manifest_of_the_page())
        for key in ("scope", "start_url"):
            with self.subTest(key):
                resolved = self.js("return new URL(arguments[0], arguments[1]).href",
                                   manifest[key], manifest_url)
                self.assertTrue(resolved.startswith(self.server.url), resolved)


def upload(site, folder):
    """Puts `site` into `folder` over the version there, in the order
    web/README.md asks a teacher for: the hashed files first, the page and
    its worker last; then the earlier version's files go."""
    names = sorted(os.listdir(site), key=lambda name: (
        name in ("index.html", "sw.js"), HASHED_MODULE.fullmatch(name) is None))
    for name in names:
        shutil.copy(os.path.join(site, name), os.path.join(folder, name))
    for name in set(os.listdir(folder)) - set(names):
        os.remove(os.path.join(folder, name))


def fetched(case, url):
    """The bytes the open page gets for `url`."""
    data = case.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch(arguments[0]).then((r) => r.arrayBuffer())"
        ".then((b) => done(Array.from(new Uint8Array(b))), (e) => done(String(e)));", url)
    if isinstance(data, str):
        raise AssertionError(f"{url}: {data}")
    return bytes(data)


def file_bytes(site, name):
    with open(os.path.join(site, name), "rb") as data:
        return data.read()


def cache_name(url, site):
    """The cache the worker of `site`, served at `url`, keeps its version in."""
    return f"coincidenze {url} {version_of(site)}"


VERSION_2_TITLE = "Versione 2"


def files_named(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        return set(HASHED_MODULE.findall(page.read()))


def two_versions(folder):
    """The built site as version 1 and, beside it in `folder`, the next
    version: (version 1, version 2)."""
    version_1 = copy_site(folder, "1")
    version_2 = os.path.join(folder, "2")
    publish_next_version(version_1, version_2)
    return version_1, version_2


def publish_next_version(version_1, version_2):
    """Publishes, as the build does, a version 2 whose page, glue, module,
    manifest and icon all differ from version 1's: a new title, a comment in
    the glue, a custom section in the module, a new name in the manifest, a
    comment in the icon."""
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
        # Everything but the page, its worker and its module as version 1 has it.
        shutil.copytree(version_1, version_2, ignore=lambda folder, names: [
            name for name in names if name in ("index.html", "sw.js") or HASHED_MODULE.fullmatch(name)])
        # Its manifest and icon differ too, under the same names.
        with open(os.path.join(version_2, "manifest.webmanifest"), encoding="utf-8") as data:
            manifest = json.load(data)
        manifest["name"] = VERSION_2_TITLE
        with open(os.path.join(version_2, "manifest.webmanifest"), "w", encoding="utf-8") as data:
            json.dump(manifest, data, ensure_ascii=False, indent=2)
        with open(os.path.join(version_2, "icon.svg"), "a", encoding="utf-8") as icon:
            icon.write("<!-- version 2 -->\n")
        publish(parts, version_2)
    finally:
        shutil.rmtree(parts, ignore_errors=True)


def publish(parts, site, template=os.path.join(PUBLISHER, "sw.js.in")):
    """Publishes the page, glue and module in the folder `parts` into `site`
    with the worker `template`, as the build does."""
    subprocess.run(
        ["cmake", f"-DPAGE={parts}/index.html", f"-DGLUE={parts}/coincidenze.js",
         f"-DWASM={parts}/coincidenze.wasm", f"-DSITE={site}",
         "-DKEPT=" + ";".join(PUBLISH_KEPT), f"-DTEMPLATE={template}",
         "-P", f"{PUBLISHER}/publish_site.cmake"], check=True)


class PublishingShould(unittest.TestCase):
    """What the build's publishing names a version by, without a browser: a
    worker that differs from the active one must fill a cache of its own,
    since a failed install deletes the cache it was filling."""

    def test_name_the_kept_version_after_the_worker_s_code_too(self):
        with open(os.path.join(PUBLISHER, "sw.js.in"), encoding="utf-8") as source:
            worker = source.read()
        claim = "await self.clients.claim();"
        self.assertIn(claim, worker)
        # what the worker's source becomes, whether the kept version's name stays
        cases = [
            ("the same source", worker, True),
            ("a comment added, which publishing drops", "// A reader's note.\n" + worker, True),
            ("its code alone changed", worker.replace(claim, claim + "\n    self.clients;"), False),
        ]
        folder = tempfile.mkdtemp(prefix="coincidenze-publish-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        parts = os.path.join(folder, "parts")
        shutil.copytree(os.path.join(PUBLISH_INPUTS, "module"), parts)
        shutil.copy(os.path.join(PUBLISH_INPUTS, "index.html"), parts)
        built = version_of(copy_site(folder, "built"))
        for name, source, same in cases:
            with self.subTest(name):
                template = os.path.join(folder, name + ".js.in")
                with open(template, "w", encoding="utf-8") as data:
                    data.write(source)
                site = copy_site(folder, name)
                publish(parts, site, template)
                self.assertEqual(version_of(site) == built, same, version_of(site))


class SharedOrigin(VersionsCase):
    """One origin, as a school's web space: two copies of the page and
    another app with a worker and a cache of its own, each in its folder.
    Updating one copy leaves the others' caches as they were, and each is
    served its own files, online and offline."""

    COPY_1 = "uno/coincidenze/"
    COPY_2 = "due/coincidenze/"
    OTHER = "altra/"
    OTHER_CACHE = "altra app"

    @classmethod
    def make_sites(cls, folder):
        cls.version_1, cls.version_2 = two_versions(folder)
        cls.root = os.path.join(folder, "root")
        for copy in (cls.COPY_1, cls.COPY_2):
            shutil.copytree(cls.version_1, os.path.join(cls.root, copy))
        other = os.path.join(cls.root, cls.OTHER)
        os.makedirs(other)
        # The other app also keeps a file of its own under a URL of copy 1's
        # folder: a worker that looked into every cache would answer with it.
        icon = "../" + cls.COPY_1 + icon_href(cls.version_1)
        for name, text in (("index.html", OTHER_PAGE), ("app.js", OTHER_SCRIPT),
                           ("sw.js", OTHER_WORKER.replace("@CACHE@", cls.OTHER_CACHE)
                            .replace("@ICON@", icon))):
            with open(os.path.join(other, name), "w", encoding="utf-8") as data:
                data.write(text)

    @classmethod
    def make_server(cls):
        return InProcessServer(cls.root, SiteHandler, cls.COPY_1)

    def setUp(self):
        pass

    def open_at(self, folder, ready=True):
        self.driver.get(self.server.origin + folder)
        if ready:
            self.wait_ready()

    def controlled_at(self, folder):
        self.open_at(folder)
        self.wait_controlled(lambda: self.open_at(folder))

    def every_cache(self):
        """Every cache of the origin: its name and the URLs it holds. Only
        while no worker deletes one: opening a cache that is being deleted
        would make it anew, empty."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "(async () => {"
            "  const all = {};"
            "  for (const name of await caches.keys()) {"
            "    all[name] = (await (await caches.open(name)).keys()).map((r) => r.url).sort();"
            "  }"
            "  return all;"
            "})().then(done, (e) => done(String(e)));")

    def test_updating_one_copy_leaves_the_others_whole_online_and_offline(self):
        origin = self.server.origin
        self.open_at(self.OTHER, ready=False)
        WebDriverWait(self.driver, 20).until(lambda d: self.OTHER_CACHE in self.versions_kept())
        self.wait_worker_ready()
        for copy in (self.COPY_1, self.COPY_2):
            self.controlled_at(copy)
        copy_1_v1 = cache_name(origin + self.COPY_1, self.version_1)
        copy_1_v2 = cache_name(origin + self.COPY_1, self.version_2)
        copy_2 = cache_name(origin + self.COPY_2, self.version_1)
        before = self.every_cache()
        self.assertEqual(set(before), {self.OTHER_CACHE, copy_1_v1, copy_2})

        upload(self.version_2, os.path.join(self.root, self.COPY_1))
        self.controlled_at(self.COPY_1)
        self.assertEqual(self.driver.title, VERSION_2_TITLE)
        self.update_worker()
        WebDriverWait(self.driver, 20).until(lambda d: copy_1_v1 not in self.versions_kept())
        WebDriverWait(self.driver, 20).until(lambda d: self.new_worker_in_control())
        after = self.every_cache()
        self.assertEqual(set(after), {self.OTHER_CACHE, copy_1_v2, copy_2})
        self.assertEqual(after[self.OTHER_CACHE], before[self.OTHER_CACHE])
        self.assertEqual(after[copy_2], before[copy_2])

        for network in ("online", "offline"):
            if network == "offline":
                self.server.stop()
            try:
                for copy, site, title in ((self.COPY_1, self.version_2, VERSION_2_TITLE),
                                          (self.COPY_2, self.version_1, page_title(self.version_1))):
                    with self.subTest(network=network, copy=copy):
                        self.open_at(copy)
                        self.assertEqual(self.driver.title, title)
                        self.assertEqual(self.module_files(), files_named(site))
                        self.assertEqual(fetched(self, icon_href(site)),
                                         file_bytes(site, "icon.svg"))
                        self.count_cycles()
                        self.mouse_clicks(1)
                        self.assertEqual(self.cycles(), 1)
                with self.subTest(network=network, app="other"):
                    self.open_at(self.OTHER, ready=False)
                    self.assertEqual(self.text("altra"), "Altra app")
            finally:
                if network == "offline":
                    self.server.start()


# Another app on the same origin: it keeps its page and script in a cache
# of its own, and a decoy under a URL of copy 1's folder.
OTHER_PAGE = """<!doctype html>
<html lang="it"><head><meta charset="utf-8"><title>Altra app</title></head>
<body><p id="altra">Altra app</p><script src="app.js"></script></body></html>
"""
OTHER_SCRIPT = "navigator.serviceWorker.register('sw.js');\n"
OTHER_WORKER = """
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open('@CACHE@').then((cache) => Promise.all([
    cache.addAll(['./', 'app.js']),
    cache.put('@ICON@', new Response('<svg xmlns="http://www.w3.org/2000/svg"/>',
                                     {headers: {'Content-Type': 'image/svg+xml'}})),
  ])));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  event.respondWith(caches.match(event.request, {cacheName: '@CACHE@'})
    .then((kept) => kept || fetch(event.request)));
});
"""


def icon_href(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        return re.search(r'<link rel="icon" href="([^"]+)"', page.read()).group(1)


def page_title(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        return re.search(r"<title>([^<]*)</title>", page.read()).group(1)


class CannotStart(PageCase):
    """A page whose module cannot run says so, in Italian and as an alert,
    instead of showing controls that do nothing."""

    @classmethod
    def make_server(cls):
        # No worker: each load asks the server, which refuses as the test says.
        cls.handler = type("Refusing", (RefusedHandler,), {"refused": ("/sw.js",)})
        return InProcessServer(cls.site, cls.handler)

    def setUp(self):
        pass

    def tearDown(self):
        self.handler.refused = ("/sw.js",)
        self.handler.corrupted = ()

    def message(self):
        return self.js("const m = document.getElementById('cannot-start');"
                       "return m.getClientRects().length > 0 ? m.textContent : null")

    def assert_message_shown(self):
        WebDriverWait(self.driver, 20).until(lambda d: self.message() is not None)
        self.assertEqual(self.element("cannot-start").get_dom_attribute("role"), "alert")
        self.assertIn("ricaricarla", self.message())
        self.assertIn("un altro browser", self.message())
        self.assertFalse(self.js("return document.documentElement.hasAttribute('data-ready')"))

    # name, the files refused, the files sent corrupted
    BROKEN = [
        ("the_module_missing", (".wasm",), ()),
        ("the_glue_missing", (".js",), ()),
        ("the_module_corrupted", (), (".wasm",)),
    ]

    def test_a_module_that_does_not_arrive_or_compile_is_said(self):
        for name, refused, corrupted in self.BROKEN:
            with self.subTest(name):
                self.handler.refused = ("/sw.js",) + refused
                self.handler.corrupted = corrupted
                self.driver.get(self.server.url)
                self.assert_message_shown()

    def test_a_page_that_starts_says_nothing(self):
        self.open_page()
        self.assertIsNone(self.message())

    def test_with_scripts_off_the_page_says_it_needs_them(self):
        if self.engine == "chromium":
            self.cdp("Emulation.setScriptExecutionDisabled", {"value": True})
        elif self.engine == "firefox":
            self.browser.firefox.chrome("Services.prefs.setBoolPref('javascript.enabled', false)")
        else:
            # The page's scripts off; WebDriver's own still run.
            self.use_browser(self.browser.restarted(("--enable-javascript=false",)))
        try:
            self.driver.get(self.server.url)
            # Asked of the driver, not of a script in the page.
            message = self.driver.find_element("css selector", "noscript > p")
            self.assertEqual(message.get_dom_attribute("role"), "alert")
            self.assertIn("JavaScript", message.text)
            self.assertIn("un altro browser", message.text)
            self.assertGreater(message.rect["height"], 0)
        finally:
            if self.engine == "chromium":
                self.cdp("Emulation.setScriptExecutionDisabled", {"value": False})
            elif self.engine == "firefox":
                self.browser.firefox.chrome("Services.prefs.clearUserPref('javascript.enabled')")
            else:
                self.use_browser(self.browser.restarted(()))

    def test_without_webassembly_the_page_says_it_cannot_start(self):
        if self.engine == "chromium":
            # This Chromium still exposes WebAssembly under --noexpose_wasm;
            # without a JIT, V8 offers no WebAssembly at all.
            self.use_browser(self.browser.restarted(("--js-flags=--jitless",)))
        elif self.engine == "firefox":
            self.browser.firefox.chrome(
                "Services.prefs.setBoolPref('javascript.options.wasm', false)")
        else:
            # Measured: MiniBrowser has no such setting, and its web process
            # still offers WebAssembly under JSC_useWebAssembly=0 or
            # JSC_useJIT=0 in the environment.
            self.skipTest("WebKitGTK has no setting that hides WebAssembly from a page")
        try:
            self.driver.get(self.server.url)
            self.assertEqual(self.js("return typeof WebAssembly"), "undefined")
            self.assert_message_shown()
        finally:
            if self.engine == "chromium":
                self.use_browser(self.browser.restarted(()))
            else:
                self.browser.firefox.chrome(
                    "Services.prefs.clearUserPref('javascript.options.wasm')")


class FirstVisitTravel(PageCase):
    """A fresh browser's first visit, the server counting what it sends."""

    @classmethod
    def make_server(cls):
        cls.log = os.path.join(cls.scratch, "requests.log")
        return Server(cls.site, log=cls.log)

    def test_each_file_travels_once_and_the_worker_keeps_them_all(self):
        self.wait_worker_ready()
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
        # The server writes a request's line once it has answered it: every
        # kept file's line, then what was sent.
        def sent_so_far():
            with open(self.log, encoding="utf-8") as lines:
                return [path.split("?", 1)[0] for path in
                        re.findall(r'"GET (\S+) HTTP/[0-9.]+" (?:200|304)', lines.read())]
        WebDriverWait(self.driver, 10).until(lambda d: set(kept) <= set(sent_so_far()))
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
        cls.addClassCleanup(cls.server.stop)
        with open(os.path.join(cls.site, "index.html"), encoding="utf-8") as page:
            cls.module = sorted(HASHED_MODULE.findall(page.read()))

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

    def test_a_kept_copy_is_validated_by_its_content_tag(self):
        # request's encoding, If-None-Match as a tag of that answer or not, status
        for encoding in ("identity", "gzip"):
            _, headers, _ = self.get("index.html", {"Accept-Encoding": encoding})
            tag = headers["ETag"]
            self.assertRegex(tag, r'^"[^"]+"$')  # strong: no W/
            cases = [
                ("its own tag", tag, 304),
                ("among others", '"other", ' + tag, 304),
                ("any", "*", 304),
                # If-None-Match compares weakly: a proxy may have weakened it.
                ("weak", "W/" + tag, 304),
                ("another", '"0123"', 200),
            ]
            for name, asked, status in cases:
                with self.subTest(encoding=encoding, case=name):
                    got, answer, body = self.get("index.html", {"Accept-Encoding": encoding,
                                                                "If-None-Match": asked})
                    self.assertEqual(got, status)
                    self.assertEqual(answer["ETag"], tag)
                    if status == 304:
                        self.assertEqual(body, b"")
        _, plain, _ = self.get("index.html", {"Accept-Encoding": "identity"})
        _, packed, _ = self.get("index.html", {"Accept-Encoding": "gzip"})
        self.assertNotEqual(plain["ETag"], packed["ETag"])

    def test_a_file_rewritten_within_the_same_second_is_sent_anew(self):
        with tempfile.TemporaryDirectory(prefix="coincidenze-rewritten-") as folder:
            path = os.path.join(folder, "index.html")
            with open(path, "w", encoding="utf-8") as page:
                page.write("<title>1</title>")
            written = os.stat(path).st_mtime_ns
            with Server(folder) as server:
                with urllib.request.urlopen(server.url, timeout=10) as response:
                    tag = response.headers["ETag"]
                    modified = response.headers["Last-Modified"]
                with open(path, "w", encoding="utf-8") as page:
                    page.write("<title>2</title>")
                # The same modification time to the nanosecond: only the content tells.
                os.utime(path, ns=(written, written))
                # Asked as a browser asks, with every validator it was given.
                validators = {"If-None-Match": tag}
                if modified is not None:
                    validators["If-Modified-Since"] = modified
                request = urllib.request.Request(server.url, headers=validators)
                with urllib.request.urlopen(request, timeout=10) as response:
                    self.assertEqual((response.status, response.read()),
                                     (200, b"<title>2</title>"))
                    self.assertNotEqual(response.headers["ETag"], tag)

    def test_a_missing_file_is_not_found(self):
        status, _, _ = self.get("coincidenze.0123456789abcdef.wasm")
        self.assertEqual(status, 404)


if __name__ == "__main__":
    unittest.main()
