"""One look in every engine, ready for phones and tablets, and no entry that
stops the page: the font family every text asks for, Text1 on a touch
screen, the icons an iPhone or an installing browser takes, a phone's first
screen, entries up to and past the length Text1 holds, and the script that
photographs the page on a phone."""

import json
import os
import subprocess
import tempfile
import unittest
import urllib.request

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from support import word_model
from support.page import PageCase, pixels
from support.served import SITE, Server, copy_site

LIMIT = 32767
TOO_LONG_TITLE = "Testo troppo lungo"
PAGE_NAME = "Correlazione di matrice"


class Fonts(PageCase):
    def test_every_text_asks_for_the_labels_family(self):
        # The refusal open, so that its texts are laid out too.
        self.choose_manual()
        self.type_entry("2,5")
        self.mouse_clicks(1)
        self.assertTrue(self.refusal_open())
        families = self.js(
            "const shown = [...document.body.querySelectorAll('*')].filter((e) =>"
            " ['INPUT', 'BUTTON'].includes(e.tagName) || [...e.childNodes].some((n) =>"
            " n.nodeType === Node.TEXT_NODE && n.textContent.trim()));"
            "return shown.map((e) => [e.id || e.tagName, getComputedStyle(e).fontFamily]);")
        names = {name for name, _ in families}
        for expected in ("Option1-box", "Option2-box", "Text1", "Label14", "refusal-title",
                         "refusal-message", "BUTTON"):
            self.assertIn(expected, names)
        for name, family in families:
            with self.subTest(element=name):
                self.assertEqual([f.strip().strip('"') for f in family.split(",")],
                                 [self.table["font_family"], "sans-serif"])


class Icons(PageCase):
    def fetch(self, name):
        with urllib.request.urlopen(self.server.url + name, timeout=10) as response:
            return response.read()

    def pixels_of(self, name):
        """Width, height and RGBA bytes of a served image, decoded by the
        browser."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(arguments[0]).then((r) => r.blob()).then(createImageBitmap).then((image) => {"
            " const canvas = document.createElement('canvas');"
            " canvas.width = image.width; canvas.height = image.height;"
            " const context = canvas.getContext('2d'); context.drawImage(image, 0, 0);"
            " done([image.width, image.height,"
            " [...context.getImageData(0, 0, image.width, image.height).data]]);"
            "}).catch((e) => done(String(e)));", name)

    def test_the_manifest_names_the_app_and_gives_png_icons(self):
        manifest = json.loads(self.fetch("manifest.webmanifest"))
        self.assertEqual(manifest["name"], PAGE_NAME)
        self.assertEqual(manifest.get("short_name", PAGE_NAME), PAGE_NAME)
        pngs = [icon for icon in manifest["icons"] if icon["type"] == "image/png"]
        self.assertEqual({icon["sizes"] for icon in pngs}, {"192x192", "512x512"})
        self.assertTrue(any("maskable" in icon.get("purpose", "any").split() for icon in pngs))
        for icon in pngs:
            with self.subTest(icon=icon["src"]):
                data = self.fetch(icon["src"])
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                size = int(icon["sizes"].split("x")[0])
                self.assertEqual((int.from_bytes(data[16:20], "big"),
                                  int.from_bytes(data[20:24], "big")), (size, size))

    def test_the_home_screen_icon_is_an_opaque_180_pixel_png(self):
        href = self.js("return document.querySelector('link[rel=apple-touch-icon]')"
                       ".getAttribute('href')")
        width, height, rgba = self.pixels_of(href)
        self.assertEqual((width, height), (180, 180))
        # iOS paints what is transparent black.
        self.assertEqual(min(rgba[3::4]), 255)

    def test_the_maskable_icon_keeps_its_picture_inside_the_safe_circle(self):
        manifest = json.loads(self.fetch("manifest.webmanifest"))
        src = next(icon["src"] for icon in manifest["icons"]
                   if "maskable" in icon.get("purpose", "").split())
        width, height, rgba = self.pixels_of(src)
        self.assertEqual(min(rgba[3::4]), 255)
        # Outside the circle of 40 % of the side round the centre a launcher
        # may cut: there is only the background there.
        centre, radius = width / 2, 0.4 * width
        background = tuple(rgba[0:3])
        outside = set()
        for y in range(0, height, 4):
            for x in range(0, width, 4):
                if (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2 > radius ** 2:
                    at = 4 * (y * width + x)
                    outside.add(tuple(rgba[at:at + 3]))
        # (The SVG's own rounded square, on the same colour, leaves edges a
        # unit or two off it.)
        off = [colour for colour in outside
               if max(abs(a - b) for a, b in zip(colour, background)) > 2]
        self.assertEqual(off, [])
        inside = {tuple(rgba[4 * (y * width + x):4 * (y * width + x) + 3])
                  for y in range(height // 4, 3 * height // 4, 8)
                  for x in range(width // 4, 3 * width // 4, 8)}
        self.assertGreater(len(inside), 2, "the picture is missing")


class TouchAndScroll(PageCase):
    def tearDown(self):
        if getattr(self, "engine", "chromium") == "chromium":
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.cdp("Emulation.clearDeviceMetricsOverride")

    def emulate(self, width, height, mobile, touch):
        # Touch is emulated through Chromium's DevTools (PageCase.cdp skips
        # the test elsewhere).
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2, "mobile": mobile})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})
        self.open_page()

    def test_text1_on_a_touch_screen_is_large_enough_for_ios_not_to_zoom(self):
        text1 = next(row for row in self.table["controls"] if row["name"] == "Text1")
        for name, width, height in (("phone", 360, 640), ("tablet", 768, 1024)):
            with self.subTest(name):
                self.emulate(width, height, True, True)
                size = float(self.js("return getComputedStyle(document.getElementById('Text1'))"
                                     ".fontSize")[:-2])
                self.assertGreaterEqual(size, 16)
                # Its height stays the table's, and it shows the widest entry
                # whole.
                self.assertAlmostEqual(self.rect("Text1")["height"], pixels(text1["box"]["height"]),
                                       delta=0.5)
                self.type_entry("88888")
                widths = self.js("const b = document.getElementById('Text1');"
                                 "return [b.scrollWidth, b.clientWidth]")
                self.assertLessEqual(widths[0], widths[1])
        viewport = self.js("return document.querySelector('meta[name=viewport]').content")
        self.assertNotIn("user-scalable=no", viewport.replace(" ", ""))
        self.assertNotIn("maximum-scale", viewport)

    def test_a_phone_opens_at_the_top_left_with_nothing_to_scroll(self):
        for name, mobile in (("overlay_scroll_bars", True), ("classic_scroll_bars", False)):
            with self.subTest(name):
                self.emulate(360, 640, mobile, mobile)
                sizes = self.js("const r = document.documentElement;"
                                "return [r.scrollWidth, r.clientWidth, r.scrollHeight,"
                                " r.clientHeight, scrollX, scrollY]")
                scroll_width, client_width, scroll_height, client_height, x, y = sizes
                self.assertLessEqual(scroll_width, client_width, sizes)
                self.assertLessEqual(scroll_height, client_height, sizes)
                self.assertEqual((x, y), (0, 0))
                # A point below the controls is still blank.
                self.count_cycles()
                self.mouse_clicks(1, at=(20, 620))
                self.assertEqual(self.cycles(), 1)


class LongEntries(PageCase):
    def paste_into_text1(self, length, prefilled=0, select_all=False):
        """Inserts `length` digits into Text1 at the end of `prefilled`
        ones, or over all of them, through the browser's own editing, as a
        paste does: the page hears of it before and after, the box's
        maxlength applies. (WebDriver reaches no clipboard in every engine.)"""
        self.type_entry("1" * prefilled)
        self.js("const box = document.getElementById('Text1'); box.focus();"
                "if (arguments[2]) box.select();"
                "else box.setSelectionRange(box.value.length, box.value.length);"
                "document.execCommand('insertText', false, '7'.repeat(arguments[1]));",
                prefilled, length, select_all)

    def entry_length(self):
        return self.js("return document.getElementById('Text1').value.length")

    def close_refusal(self):
        self.keys(Keys.ESCAPE)
        WebDriverWait(self.driver, 5).until(lambda d: not self.refusal_open())

    def assert_refused_as_too_long(self):
        self.assertTrue(self.refusal_open())
        self.assertEqual(self.text("refusal-title"), TOO_LONG_TITLE)
        self.assertIn(str(LIMIT), self.text("refusal-message"))

    # name, digits in the box, digits pasted, whether the box's text is
    # selected (and so replaced), whether the paste is refused
    PASTES = [
        ("the_limit_into_an_empty_box", 0, LIMIT, False, False),
        ("one_past_the_limit", 0, LIMIT + 1, False, True),
        ("five_megabytes", 0, 5 * 1024 * 1024, False, True),
        ("two_onto_one_below_the_limit", LIMIT - 1, 2, False, True),
        ("one_onto_one_below_the_limit", LIMIT - 1, 1, False, False),
        ("the_limit_over_a_selected_full_box", LIMIT, LIMIT, True, False),
        ("one_past_the_limit_over_a_selected_box", 5, LIMIT + 1, True, True),
    ]

    def test_a_paste_past_the_limit_is_refused_whole(self):
        for name, prefilled, pasted, select_all, refused in self.PASTES:
            with self.subTest(name):
                self.open_page()
                self.paste_into_text1(pasted, prefilled, select_all)
                if refused:
                    expected = prefilled
                else:
                    expected = pasted if select_all else prefilled + pasted
                self.assertEqual(self.entry_length(), expected)
                if refused:
                    self.assert_refused_as_too_long()
                    self.close_refusal()
                    self.assertEqual(self.focused_id(), "Text1")
                    self.assertEqual(self.entry_length(), prefilled)
                else:
                    self.assertFalse(self.refusal_open())

    def test_a_key_at_the_limit_is_refused_and_the_caret_stays(self):
        self.js("const box = document.getElementById('Text1'); box.value = '1'.repeat(arguments[0]);"
                "box.focus(); box.setSelectionRange(10, 10);", LIMIT)
        self.keys("5")
        self.assert_refused_as_too_long()
        self.close_refusal()
        self.assertEqual(self.entry_length(), LIMIT)
        self.assertEqual(self.js("const b = document.getElementById('Text1');"
                                 "return [b.selectionStart, b.selectionEnd]"), [10, 10])
        self.assertEqual(self.js("return document.getElementById('Text1').value.indexOf('5')"), -1)

    def test_an_edit_known_only_once_it_has_landed_is_taken_back(self):
        # A drop or an input method's text reaches the box before the page
        # can weigh it: the page puts the entry back as it was.
        self.js("const box = document.getElementById('Text1'); box.focus();"
                "box.value = '123'; box.dispatchEvent(new InputEvent('input', {bubbles: true,"
                " inputType: 'insertText', data: '3'}));"
                "box.value = '123' + '9'.repeat(arguments[0]);"
                "box.dispatchEvent(new InputEvent('input', {bubbles: true,"
                " inputType: 'insertFromDrop'}));", LIMIT)
        self.assert_refused_as_too_long()
        self.close_refusal()
        self.assertEqual(self.element("Text1").get_attribute("value"), "123")

    def test_the_page_answers_after_the_limit_and_after_five_megabytes(self):
        self.choose_manual()
        self.count_cycles()
        for pasted in (LIMIT, 5 * 1024 * 1024):
            with self.subTest(pasted=pasted):
                self.paste_into_text1(pasted, 0 if pasted == LIMIT else LIMIT)
                if self.refusal_open():
                    self.assert_refused_as_too_long()
                    self.close_refusal()
                self.assertEqual(self.entry_length(), LIMIT)
                # 32,767 digits are no number from 0 to 65535: refused.
                self.mouse_clicks(1)
                self.assertTrue(self.refusal_open())
                self.assertEqual(self.text("refusal-title"), word_model.REFUSAL_TITLE)
                self.close_refusal()
        self.assertEqual(self.cycles(), 0)
        self.element("Option1").click()
        self.mouse_clicks(1)
        self.assertEqual(self.cycles(), 1)
        self.assertIsNotNone(word_model.word_shown(self.captions()))


if __name__ == "__main__":
    unittest.main()


class PhoneScreenshot(unittest.TestCase):
    """scripts/lib/page_phone_shot.py, which photographs the page for
    docs/page-phone.png in headless Chromium: the page whole on a 360 x 640
    screen at 2x, or an error where it would scroll."""

    SHOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib",
                        "page_phone_shot.py")
    # The column's own rule, and what makes the page too large for the screen
    # in place of it.
    COLUMN = "main{min-width:0;min-height:0;"
    TOO_LARGE = {
        "wider_than_the_screen": "main{min-width:400px;min-height:0;",
        "taller_than_the_screen": "main{min-width:0;min-height:700px;",
    }

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="coincidenze-shot-test-")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def shoot(self, folder):
        """Runs the script on `folder`, served; returns its run and the
        picture's size in pixels, or None where it wrote none."""
        picture = os.path.join(self.scratch.name, "phone.png")
        if os.path.exists(picture):
            os.remove(picture)
        with Server(folder) as server:
            run = subprocess.run(["/usr/bin/python3", self.SHOT, server.url, picture],
                                 capture_output=True, text=True, timeout=120, check=False)
        if not os.path.exists(picture):
            return run, None
        with open(picture, "rb") as png:
            header = png.read(24)
        # A PNG's first chunk, IHDR, holds its width and height.
        return run, (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big"))

    def test_the_page_on_a_phone_is_photographed_whole(self):
        run, size = self.shoot(SITE)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(size, (720, 1280))

    def test_a_page_that_scrolls_on_the_phone_is_an_error_and_no_picture(self):
        for name, rule in self.TOO_LARGE.items():
            with self.subTest(name):
                folder = copy_site(self.scratch.name, name)
                index = os.path.join(folder, "index.html")
                with open(index, encoding="utf-8") as page:
                    html = page.read()
                self.assertEqual(html.count(self.COLUMN), 1)
                with open(index, "w", encoding="utf-8") as page:
                    page.write(html.replace(self.COLUMN, rule))
                run, size = self.shoot(folder)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn("page_phone_shot: the page scrolls on a 360 x 640 screen",
                              run.stderr)
                self.assertIsNone(size)
