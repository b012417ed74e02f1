"""The page in each engine of support/page.py, driven as its users drive it:
mouse, touch and keyboard on the served page. Captions are checked against
the independent model in support/word_model.py, places against the window's
layout table."""

import hashlib
import json
import os
import unittest

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from support import word_model
from support.contrast import contrast, parse_rgb
from support.page import AXE, WEBKIT_NARROWEST, PageCase, ViewportNotReached, pixels
from support.served import copy_site, version_of

LEAST_CONTRAST = 4.5


def let_queued_tasks_run(case):
    """Returns once the tasks the page has queued so far have run."""
    case.driver.execute_async_script(
        "const done = arguments[arguments.length - 1]; setTimeout(() => done(), 0);")


class StartAndLayout(PageCase):
    def test_start_is_random_mode_with_the_input_line_alone(self):
        self.assertEqual(self.driver.title, "Correlazione di matrice")
        self.assertTrue(self.element("Option1").is_selected())
        self.assertFalse(self.element("Option2").is_selected())
        self.assertEqual(self.element("Text1").get_attribute("value"), "")
        for empty in ("Label1", "Label3", "Label5"):
            self.assertEqual(self.text(empty), "", empty)
        self.assertEqual(self.text("Label21"), word_model.COUNT_AT_START)
        self.assertEqual(self.text("Label4"), word_model.INPUT_PREFIX)

    def test_every_control_sits_at_its_table_place(self):
        for row in self.table["controls"]:
            with self.subTest(control=row["name"]):
                rect = self.rect(self.box_element(row))
                box = row["box"]
                self.assertAlmostEqual(rect["left"], pixels(box["left"]), delta=0.5)
                self.assertAlmostEqual(rect["top"], pixels(box["top"]), delta=0.5)
                if row["auto_size"] == "fixed":
                    self.assertAlmostEqual(rect["width"], pixels(box["width"]), delta=0.5)
                    self.assertAlmostEqual(rect["height"], pixels(box["height"]), delta=0.5)
                elif row["kind"] == "label":
                    # Fits its text, never smaller than its empty box.
                    self.assertGreaterEqual(rect["width"] + 0.5, pixels(box["width"]))
                    self.assertGreaterEqual(rect["height"] + 0.5, pixels(box["height"]))
                else:
                    # Input controls keep their height and grow rightwards only.
                    self.assertAlmostEqual(rect["height"], pixels(box["height"]), delta=0.5)
                    self.assertGreaterEqual(rect["width"] + 0.5, pixels(box["width"]))

    def test_labels_show_the_table_texts_fonts_and_colours(self):
        for row in self.rows("label"):
            with self.subTest(label=row["name"]):
                style = self.js("const s = getComputedStyle(document.getElementById(arguments[0]));"
                                "return {family: s.fontFamily, size: s.fontSize, weight: s.fontWeight,"
                                " colour: s.color, space: s.whiteSpace};", row["name"])
                families = [f.strip().strip('"') for f in style["family"].split(",")]
                self.assertEqual(families, [self.table["font_family"], "sans-serif"])
                # CSS points at 96 CSS pixels an inch, as the window at 96 dpi.
                self.assertAlmostEqual(float(style["size"][:-2]), row["font"]["points"] * 96 / 72,
                                       delta=0.01)
                self.assertEqual(int(style["weight"]) >= 700, row["font"]["bold"])
                if row["colour"] is not None:
                    self.assertEqual(parse_rgb(style["colour"]), (row["colour"] >> 16,
                                                                  (row["colour"] >> 8) & 0xFF,
                                                                  row["colour"] & 0xFF))
                if row["name"] != "Label4":
                    self.assertEqual(self.text(row["name"]), row["text"])
                # Blanks inside a text are kept, as in the title's ten.
                self.assertIn(style["space"], ("pre", "pre-wrap"))

    def test_fixed_labels_wrap_inside_their_box_and_auto_sized_ones_keep_one_line(self):
        title = self.rect("Label14")
        line = self.js("return parseFloat(getComputedStyle(document.getElementById('Label14'))"
                       ".lineHeight) || 0") or 20
        self.assertGreater(title["height"], line)  # the title wraps
        self.mouse_clicks(1)
        row = self.rect("Label1")
        self.assertLess(row["height"], 2 * pixels(360))  # the digit row stays one line
        self.assertGreater(row["width"], pixels(105) * 10)

    def test_text1_shows_the_widest_accepted_entry_whole(self):
        box = self.element("Text1")
        box.click()
        for entry in ("65535", "88888", "00000"):
            with self.subTest(entry=entry):
                box.clear()
                box.send_keys(entry)
                widths = self.js("const b = document.getElementById('Text1');"
                                 "return [b.scrollWidth, b.clientWidth]")
                self.assertLessEqual(widths[0], widths[1], entry)

    def test_labels_take_no_focus_and_text1_is_named_after_its_caption(self):
        for row in self.rows("label"):
            with self.subTest(label=row["name"]):
                self.assertEqual(self.js("return document.getElementById(arguments[0]).tabIndex",
                                         row["name"]), -1)
        label = self.js("return [...document.getElementById('Text1').labels]"
                        ".map((l) => l.textContent).join(' ')")
        self.assertEqual(label, "Y (manuale)")
        self.assertEqual(self.element("Text1").get_attribute("type"), "text")

    def test_descriptions_are_the_table_s(self):
        for row in self.table["controls"]:
            if not row["description"]:
                continue
            with self.subTest(control=row["name"]):
                described = self.js(
                    "const ids = document.getElementById(arguments[0])"
                    ".getAttribute('aria-describedby').split(' ');"
                    "return ids.map((id) => document.getElementById(id).textContent).join(' ')",
                    row["name"])
                self.assertEqual(described, row["description"])
        group = self.js("return document.getElementById('Option1').closest('[role=radiogroup]')"
                        ".getAttribute('aria-label')")
        self.assertEqual(group, self.table["group_purpose"])


class ClickCycles(PageCase):
    CASES = [
        # name, how many presses, double-clicks, touch
        ("single_click", 1, False, False),
        ("double_click", 1, True, False),
        ("ten_quick_clicks", 10, False, False),
        ("single_tap", 1, False, True),
        ("double_tap", 2, False, True),
    ]

    def test_every_press_and_release_on_a_blank_point_is_one_cycle(self):
        for name, presses, double, touch in self.CASES:
            with self.subTest(name):
                self.open_page()
                self.count_cycles()
                if touch:
                    self.taps(presses)
                else:
                    self.mouse_clicks(presses, double=double)
                expected = presses * (2 if double else 1)
                self.assertEqual(self.cycles(), expected)
                self.assertIsNotNone(word_model.word_shown(self.captions()), self.captions())

    def test_a_double_tap_gesture_on_a_phone_is_two_cycles(self):
        # Chromium's own gesture of two quick taps, on an emulated phone:
        # the page takes it as two taps, not as one gesture. (Chromium does
        # not zoom a page laid out to the device's width on a double tap;
        # touch-action: manipulation asks the same of other browsers.)
        self.needs("chromium", "a phone's double-tap gesture, emulated by Chromium's DevTools")
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            self.open_page()
            self.count_cycles()
            self.cdp("Input.synthesizeTapGesture",
                     {"x": 100, "y": 400, "tapCount": 2, "gestureSourceType": "touch"})
            self.assertEqual(self.cycles(), 2)
            self.assertIsNotNone(word_model.word_shown(self.captions()))
        finally:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.cdp("Emulation.clearDeviceMetricsOverride")

    def test_a_press_on_a_label_or_a_control_starts_nothing(self):
        for row in self.table["controls"]:
            target = self.box_element(row)
            with self.subTest(control=row["name"]):
                self.open_page()
                self.count_cycles()
                self.mouse_clicks(1, at=self.centre_of(target))
                self.taps(1, at=self.centre_of(target))
                self.assertEqual(self.cycles(), 0)

    def test_a_press_and_release_that_do_not_both_fall_on_blank_points_start_nothing(self):
        blank = self.blank_point()
        label = self.centre_of("Label2")
        for name, down, up in (("blank_to_label", blank, label), ("label_to_blank", label, blank)):
            with self.subTest(name):
                self.open_page()
                self.count_cycles()
                self.drag(down, up)
                self.assertEqual(self.cycles(), 0)

    def test_only_the_primary_button_clicks(self):
        from selenium.webdriver.common.actions.mouse_button import MouseButton
        self.count_cycles()
        for button in (MouseButton.RIGHT, MouseButton.MIDDLE):
            with self.subTest(button=button):
                self.press_button(button)
        self.assertEqual(self.cycles(), 0)

    def test_a_click_on_a_blank_point_leaves_the_focus_where_it_is(self):
        self.element("Text1").click()
        self.mouse_clicks(1)
        self.assertEqual(self.focused_id(), "Text1")

    def test_random_words_differ_even_when_the_clock_stands_still(self):
        # A clock frozen for the whole page: every draw reads the same time.
        self.needs("chromium", "a script run before the page's own, by Chromium's DevTools")
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source":
                 "Date.now = () => 1765500000000; performance.now = () => 1000;"})
        self.open_page()
        words = []
        for _ in range(10):
            self.mouse_clicks(1)
            word = word_model.word_shown(self.captions())
            self.assertIsNotNone(word, self.captions())
            self.assertLessEqual(word, 65534)
            words.append(word)
        self.assertEqual(len(set(words)), len(words), words)

    # -- helpers ---------------------------------------------------------------

    def drag(self, down, up):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*down).pointer_down()
        actions.pointer_action.move_to_location(*up).pointer_up()
        actions.perform()

    def press_button(self, button):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*self.blank_point())
        actions.pointer_action.pointer_down(button).pointer_up(button)
        actions.perform()


class ManualEntries(PageCase):
    # The entry as typed, and the Y it stands for, or None where the page
    # must refuse it. The Y column is the reading as an Italian user means it.
    ENTRIES = [
        ("empty", "", 0),
        ("zero", "0", 0),
        ("byte_of_ones", "255", 255),
        ("top_and_bottom_digit", "32769", 32769),
        ("largest_word", "65535", 65535),
        ("leading_blanks", "   42", 42),
        ("digits_then_letters", "12abc", 12),
        ("letters_alone", "abc", 0),
        ("decimal_point_zero", "8.0", 8),
        ("exponent", "1e3", 1000),
        ("arabic_indic_digits", "\u0661\u0662", 12),
        ("full_width_digits", "\uff16\uff15\uff15\uff13\uff15", 65535),
        ("devanagari_digits", "\u0968\u096b\u096b", 255),
        ("no_break_space_before", "\u00a07", 7),
        ("italian_thousands_point", "1.000", None),
        ("italian_decimal_comma", "2,5", None),
        ("blank_between_thousands", "1 000", None),
        ("no_break_space_between_thousands", "65\u00a0535", None),
        ("apostrophe_between_thousands", "1'000", None),
        ("above_the_word", "65536", None),
        ("negative", "-1", None),
        ("fraction", "5.5", None),
    ]

    def test_manual_entries_show_the_model_s_captions_or_are_refused(self):
        for name, entry, word in self.ENTRIES:
            with self.subTest(name):
                self.open_page()
                self.choose_manual()
                self.type_entry(entry)
                before = self.captions()
                self.mouse_clicks(1)
                if word is None:
                    self.assertTrue(self.refusal_open())
                    self.assertEqual(self.text("refusal-title"), word_model.REFUSAL_TITLE)
                    self.assertIn("65535", self.text("refusal-message"))
                    self.assertEqual(self.captions(), before)
                else:
                    self.assertFalse(self.refusal_open())
                    self.assertEqual(self.captions(), word_model.captions_of(word))

    def test_each_result_is_announced_once(self):
        self.choose_manual()
        self.type_entry("255")
        self.js("window.announced = []; new MutationObserver(() => window.announced.push("
                "document.getElementById('announcer').textContent))"
                ".observe(document.getElementById('announcer'), {childList: true, subtree: true,"
                " characterData: true});")
        self.mouse_clicks(1)
        WebDriverWait(self.driver, 5).until(lambda d: self.js("return window.announced.length"))
        # A second announcement would be queued behind the first.
        let_queued_tasks_run(self)
        announced = self.js("return window.announced")
        self.assertEqual(announced, [word_model.announcement_of(255)])
        live = self.js("const a = document.getElementById('announcer');"
                       "return [a.getAttribute('role'), a.getAttribute('aria-live')]")
        self.assertIn(live, (["status", None], [None, "polite"], ["status", "polite"]))


class RefusalDialog(PageCase):
    def refuse(self, entry="1.000"):
        self.choose_manual()
        self.type_entry(entry)
        self.mouse_clicks(1)
        self.assertTrue(self.refusal_open())

    def test_the_refusal_is_modal_and_blocks_clicks(self):
        self.refuse()
        self.assertTrue(self.js("return document.getElementById('refusal').matches(':modal')"))
        self.assertEqual(self.js("return document.activeElement.closest('dialog').id"), "refusal")
        self.count_cycles()
        self.mouse_clicks(2)
        self.assertEqual(self.cycles(), 0)
        self.assertTrue(self.refusal_open())

    def test_closing_the_refusal_returns_to_text1_selected_and_runs_no_cycle(self):
        for name, close in (("enter", Keys.ENTER), ("escape", Keys.ESCAPE), ("space", Keys.SPACE),
                            ("ok_button", None)):
            with self.subTest(name):
                self.open_page()
                self.refuse("2,5")
                before = self.captions()
                self.count_cycles()
                if close is None:
                    self.driver.find_element("css selector", "#refusal button").click()
                else:
                    self.keys(close)
                WebDriverWait(self.driver, 5).until(lambda d: not self.refusal_open())
                WebDriverWait(self.driver, 5).until(lambda d: self.focused_id() == "Text1")
                selection = self.js("const b = document.getElementById('Text1');"
                                    "return [b.selectionStart, b.selectionEnd, b.value.length]")
                self.assertEqual(selection, [0, 3, 3])
                self.assertEqual(self.cycles(), 0)
                self.assertEqual(self.captions(), before)

    def test_enter_in_text1_opens_the_refusal_and_leaves_it_open(self):
        self.choose_manual()
        self.element("Text1").click()
        self.keys("1.000", Keys.ENTER)
        WebDriverWait(self.driver, 5).until(lambda d: self.refusal_open())
        self.keys(Keys.ENTER)
        WebDriverWait(self.driver, 5).until(lambda d: not self.refusal_open())
        self.assertEqual(self.element("Text1").get_attribute("value"), "1.000")


class Keyboard(PageCase):
    def test_tab_order_is_text1_then_the_group(self):
        # Nothing before Text1 and nothing after the group takes the focus:
        # past either end, Tab leaves the page (or wraps round it).
        self.js("window.focusTaken = []; document.addEventListener('focusin',"
                " (e) => window.focusTaken.push(e.target.id || e.target.tagName));")
        self.element("Text1").click()
        self.assert_focus_past_the_end(self.shift_tab)
        self.element("Text1").click()
        self.keys(Keys.TAB)
        self.assertEqual(self.focused_id(), "Option1")  # the group's selected button
        self.assert_focus_past_the_end(lambda: self.keys(Keys.TAB))
        self.element("Option1").click()
        self.shift_tab()
        self.assertEqual(self.focused_id(), "Text1")

    def assert_focus_past_the_end(self, press):
        press()
        if self.engine == "chromium":
            # Headless Chromium has nothing round the page: the body keeps it.
            self.assertTrue(self.js("return document.activeElement === document.body"))
            return
        # Firefox's toolbar takes it a moment later, or nothing does (after
        # the toolbar has had it once), and MiniBrowser under automation
        # wraps round the page: what must hold in every engine is that no
        # other element of the page takes the focus. A page element would
        # take it while the key is handled, which the driver's actions wait
        # for, or in a task the page queued then.
        let_queued_tasks_run(self)
        self.assertLessEqual(set(self.js("return window.focusTaken")), {"Text1", "Option1"})

    # From the selected button, a key: the button selected and focused then.
    # Top to bottom the group is Man. (Option2), Cas. (Option1); past either
    # end the selection wraps.
    ARROWS = [
        ("down_from_bottom_wraps_to_top", "Option1", Keys.DOWN, "Option2"),
        ("right_from_bottom_wraps_to_top", "Option1", Keys.RIGHT, "Option2"),
        ("up_from_bottom", "Option1", Keys.UP, "Option2"),
        ("left_from_bottom", "Option1", Keys.LEFT, "Option2"),
        ("down_from_top", "Option2", Keys.DOWN, "Option1"),
        ("up_from_top_wraps_to_bottom", "Option2", Keys.UP, "Option1"),
        ("left_from_top_wraps_to_bottom", "Option2", Keys.LEFT, "Option1"),
    ]

    def test_arrow_keys_move_the_selection_round_the_group(self):
        for name, start, key, expected in self.ARROWS:
            with self.subTest(name):
                self.open_page()
                self.element(start).click()
                self.count_cycles()
                self.keys(key)
                self.assertEqual(self.focused_id(), expected)
                self.assertTrue(self.element(expected).is_selected())
                self.assertEqual(self.cycles(), 0)

    def test_enter_runs_one_cycle_wherever_the_focus_is(self):
        for focus in ("body", "Text1", "Option1", "Option2"):
            with self.subTest(focus=focus):
                self.open_page_focused_on(focus)
                self.count_cycles()
                self.keys(Keys.ENTER)
                self.assertEqual(self.cycles(), 1)

    def test_a_whole_manual_cycle_by_keyboard(self):
        self.js("document.activeElement.blur()")
        self.keys(Keys.TAB, "255", Keys.TAB, Keys.UP, Keys.ENTER)
        self.assertTrue(self.element("Option2").is_selected())
        self.assertEqual(self.captions(), word_model.captions_of(255))


class ColoursAndAccessibility(PageCase):
    SCHEMES = [
        # name, emulated media features, whether the design's colours stay
        ("light", [], True),
        ("dark", [{"name": "prefers-color-scheme", "value": "dark"}], False),
        ("more_contrast", [{"name": "prefers-contrast", "value": "more"}], False),
        ("dark_more_contrast", [{"name": "prefers-color-scheme", "value": "dark"},
                                {"name": "prefers-contrast", "value": "more"}], False),
        ("forced_colours", [{"name": "forced-colors", "value": "active"}], False),
    ]

    def tearDown(self):
        self.clear_media()

    def emulate(self, features):
        self.emulate_media(features)
        self.open_page()
        self.mouse_clicks(1)  # every caption that can show text shows some

    def caption_contrasts(self):
        shown = self.js(
            "const page = getComputedStyle(document.documentElement).backgroundColor;"
            "return [...document.querySelectorAll('.label, .option')]"
            ".filter((e) => e.textContent.trim() !== '')"
            ".map((e) => [e.id, getComputedStyle(e).color, page]);")
        return {name: contrast(parse_rgb(fg), parse_rgb(bg)) for name, fg, bg in shown}

    def test_every_caption_reads_at_the_least_contrast_where_the_user_asks_for_it(self):
        for name, features, design_kept in self.SCHEMES:
            if design_kept:
                continue
            with self.subTest(name):
                self.emulate(features)
                for caption, ratio in self.caption_contrasts().items():
                    self.assertGreaterEqual(ratio, LEAST_CONTRAST, caption)

    def test_the_light_scheme_keeps_the_design_s_colours(self):
        self.emulate([])
        # The orange of Y (manuale) reads below the least contrast on white,
        # as the design has it on the desktop.
        self.assertLess(self.caption_contrasts()["Label15"], LEAST_CONTRAST)

    def test_axe_finds_no_wcag_a_or_aa_violation(self):
        with open(AXE, encoding="utf-8") as source:
            axe = source.read()
        for name, features, design_kept in self.SCHEMES:
            with self.subTest(name):
                self.emulate(features)
                self.js(axe)
                rules = {"color-contrast": {"enabled": not design_kept}}
                result = self.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa',"
                    " 'wcag21a', 'wcag21aa']}, rules: arguments[0]})"
                    ".then((r) => done(r.violations.map((v) => v.id + ': ' +"
                    " v.nodes.map((n) => n.target.join(' ')).join(', '))))"
                    ".catch((e) => done(['axe failed: ' + e]));", rules)
                self.assertEqual(result, [])


class ScreenSizes(PageCase):
    """The window's places where the viewport holds the window (1017 CSS px,
    the table's extent) and a classic scrollbar beside it where the window
    (465 px high) needs one; one column in reading order on anything
    narrower."""

    # name, CSS viewport, device pixels per CSS pixel, mobile. Browser zoom
    # at 200 % and 400 % on a 1280 x 800 window leaves a viewport of half and
    # a quarter of its CSS pixels; 447 is MiniBrowser's narrowest.
    NARROW = [
        ("phone_320x568", 320, 568, 2, True),
        ("phone_360x640", 360, 640, 2, True),
        ("phone_390x844", 390, 844, 3, True),
        ("landscape_640x360", 640, 360, 2, True),
        ("landscape_844x390", 844, 390, 3, True),
        ("narrowest_minibrowser_447x800", 447, 800, 1, False),
        ("input_line_wraps_only_with_its_number_500x800", 500, 800, 1, False),
        ("tablet_768x1024", 768, 1024, 2, True),
        ("one_pixel_short_1016x700", 1016, 700, 1, False),
        # A classic scrollbar would leave the window no room.
        ("shorter_than_the_window_1024x400", 1024, 400, 1, False),
        ("zoom_200", 640, 400, 2, False),
        ("zoom_400", 320, 200, 4, False),
    ]
    # Phones held upright; MiniBrowser's narrowest window stands in for one
    # in WebKit.
    PHONES = [(320, 568, 2), (360, 640, 2), (375, 667, 2), (390, 844, 3),
              (WEBKIT_NARROWEST, 800, 1)]
    # Just wide enough for the window and a classic scrollbar, and as high
    # as the window, which then needs none: the window's places.
    DESKTOP = [(1017, 600), (1024, 768), (1280, 800), (1034, 400), (1024, 465)]
    # A word whose row mixes both digits in each byte.
    WORD = 0xA5C3

    def tearDown(self):
        self.clear_screen()

    def manual_cycle(self, entry):
        """One cycle in manual mode on `entry`, by Enter."""
        self.choose_manual()
        self.type_entry(entry)
        self.keys(Keys.ENTER)
        WebDriverWait(self.driver, 10).until(lambda d: self.text("Label1") != "")

    def shown_controls(self):
        """The ids of what shows, in document order: the labels with a text,
        Text1 and the option buttons' boxes (circle and caption)."""
        return self.js("return [...document.querySelectorAll('main .label, main input[type=text],"
                       " main .option')].filter((e) => !e.classList.contains('label')"
                       " || e.textContent !== '').map((e) => e.id)")

    def viewport_rects(self, ids):
        return self.js("return arguments[0].map((id) => {"
                       " const r = document.getElementById(id).getBoundingClientRect();"
                       " return [id, r.left, r.top, r.right, r.bottom]; })", ids)

    def scroll_extent(self):
        return self.js("const r = document.documentElement;"
                       "return [r.scrollWidth, r.clientWidth, r.scrollHeight, r.clientHeight]")

    def test_narrow_viewports_reflow_to_their_width_in_reading_order(self):
        for name, width, height, scale, mobile in self.NARROW:
            with self.subTest(name):
                self.emulate_screen(width, height, scale, mobile)
                self.open_page()
                below_captions = ["Label15", "Text1", "Option2-box", "Option1-box"]
                before = [self.rect(id_)["top"] for id_ in below_captions]
                self.manual_cycle("65535")  # the widest captions
                # They move nothing below them: their room is kept from the
                # start wherever they may wrap.
                for id_, top in zip(below_captions, before):
                    self.assertAlmostEqual(self.rect(id_)["top"], top, delta=0.5, msg=id_)
                scroll_width, client_width, _, _ = self.scroll_extent()
                self.assertLessEqual(scroll_width, client_width)
                self.assertEqual(self.js("return visualViewport.scale"), 1)
                # Texts keep at least their designed size, never shrunk to fit.
                for label in self.rows("label"):
                    shown = self.js("return parseFloat(getComputedStyle("
                                    "document.getElementById(arguments[0])).fontSize)",
                                    label["name"])
                    self.assertGreaterEqual(shown, label["font"]["points"] * 4 / 3 - 0.01,
                                            label["name"])
                rects = self.viewport_rects(self.shown_controls())
                for id_, left, _, right, _ in rects:
                    self.assertGreaterEqual(left, 0, id_)
                    self.assertLessEqual(right, client_width + 0.5, id_)
                # What is seen first is read first: each control lies below the
                # one before it in the document, or on its row to its right.
                for before, after in zip(rects, rects[1:]):
                    below = after[2] >= before[4] - 0.5
                    right_of = after[2] < before[4] and after[1] >= before[3] - 0.5
                    self.assertTrue(below or right_of, (before, after))

    def test_a_phone_shows_every_control_on_its_first_screen_and_blank_space_to_tap(self):
        for width, height, scale in self.PHONES:
            with self.subTest(f"{width}x{height}"):
                self.emulate_screen(width, height, scale, True)
                self.open_page()
                self.assertEqual(self.js("return [scrollX, scrollY]"), [0, 0])
                scroll_width, client_width, scroll_height, client_height = self.scroll_extent()
                self.assertLessEqual(scroll_width, client_width)
                self.assertLessEqual(scroll_height, client_height)
                ids = self.shown_controls() + ["Label1"]  # the row: empty, its room kept
                first = self.viewport_rects(ids)
                for id_, left, top, right, bottom in first:
                    self.assertTrue(left >= 0 and top >= 0 and right <= client_width + 0.5
                                    and bottom <= client_height + 0.5, (id_, left, top, right,
                                                                        bottom))
                # The lowest point is blank: a tap there is one cycle, and the
                # captions it writes move nothing.
                lowest = max(bottom for *_, bottom in first)
                self.assertLess(lowest, height - 48)
                self.count_cycles()
                self.taps(1, at=(width // 2, height - 10))
                self.assertEqual(self.cycles(), 1)
                # Between the options, inside their group's box, is blank too.
                _, _, top, man_right, bottom = next(r for r in first if r[0] == "Option2-box")
                cas_left = next(r for r in first if r[0] == "Option1-box")[1]
                self.taps(1, at=(int((man_right + cas_left) / 2), int((top + bottom) / 2)))
                self.assertEqual(self.cycles(), 2)
                after = dict((r[0], r[1:]) for r in self.viewport_rects(ids))
                for id_ in ("Label15", "Text1", "Option2-box", "Option1-box"):
                    self.assertEqual(after[id_], next(r[1:] for r in first if r[0] == id_), id_)
                self.assertLessEqual(self.scroll_extent()[2], client_height)

    def test_a_viewport_size_never_reached_fails_rather_than_measuring_another(self):
        self.needs("webkit", "a window with a least width above a phone's")
        with self.assertRaises(ViewportNotReached) as raised:
            self.browser.set_viewport(WEBKIT_NARROWEST - 47, 600)
        self.assertIn(f"asked for a viewport of {WEBKIT_NARROWEST - 47} x 600 CSS px,"
                      f" read {WEBKIT_NARROWEST} x 600", str(raised.exception))

    def ink_heights(self, id_, chars):
        """How high each of `chars` is drawn in the computed font of `id_`,
        in CSS px: the rows of device pixels a canvas at the page's pixel
        ratio inks at least half, over that ratio. (The engines' own
        measureText rounds to whole pixels, too coarse for a 14 px floor.)"""
        return dict(self.js(
            "const style = getComputedStyle(document.getElementById(arguments[0]));"
            "const ratio = devicePixelRatio; const size = 4 * parseFloat(style.fontSize);"
            "const canvas = document.createElement('canvas');"
            "canvas.width = canvas.height = Math.ceil(size * ratio);"
            "const context = canvas.getContext('2d', {willReadFrequently: true});"
            "context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize}"
            " ${style.fontFamily}`;"
            "context.scale(ratio, ratio);"
            "return [...arguments[1]].map((char) => {"
            " context.clearRect(0, 0, size, size); context.fillText(char, size / 4, size / 2);"
            " const alpha = context.getImageData(0, 0, canvas.width, canvas.height).data;"
            " const inked = [];"
            " for (let y = 0; y < canvas.height; ++y) {"
            "  for (let x = 0; x < canvas.width; ++x) {"
            "   if (alpha[(y * canvas.width + x) * 4 + 3] >= 128) { inked.push(y); break; } } }"
            " return [char, inked.length ? (inked.at(-1) - inked[0] + 1) / ratio : 0]; });",
            id_, chars))

    def copied_text(self, id_):
        """The text of `id_` as a user copies it, selected whole, and as
        innerText has it."""
        return self.js(
            "const label = document.getElementById(arguments[0]);"
            "const range = document.createRange(); range.selectNodeContents(label);"
            "const selection = getSelection(); selection.removeAllRanges();"
            "selection.addRange(range); const copied = selection.toString();"
            "selection.removeAllRanges(); return [copied, label.innerText];", id_)

    def test_the_digit_row_shows_its_sixteen_digits_and_bar_whole_and_legible(self):
        row = word_model.row_of(self.WORD)
        # width, lines the row takes: two, a byte each, where one does not fit
        for width, lines in ((320, 2), (360, 2), (390, 2), (447, 2), (768, 1), (1280, 1)):
            with self.subTest(width=width):
                self.emulate_screen(width, 800, 2, width < 500)
                self.open_page()
                self.manual_cycle(str(self.WORD))
                self.assertEqual(self.text("Label1"), row)
                self.assertEqual(self.copied_text("Label1"), [row, row])
                glyphs = self.js(
                    "const texts = document.createTreeWalker(document.getElementById('Label1'),"
                    " NodeFilter.SHOW_TEXT);"
                    "const range = document.createRange(); const out = [];"
                    "for (let text = texts.nextNode(); text; text = texts.nextNode()) {"
                    " for (let i = 0; i < text.length; ++i) {"
                    "  if (text.data[i] === ' ') continue;"
                    "  range.setStart(text, i); range.setEnd(text, i + 1);"
                    "  const r = range.getBoundingClientRect();"
                    "  out.push([text.data[i], r.left, r.top, r.right, r.bottom]); } }"
                    "return out;")
                self.assertEqual("".join(g[0] for g in glyphs), row.replace(" ", ""))
                client_width = self.scroll_extent()[1]
                for char, left, top, right, bottom in glyphs:
                    self.assertTrue(right > left and 0 <= left and right <= client_width + 0.5,
                                    (char, left, right))
                tops = sorted({round(g[2]) for g in glyphs})
                self.assertEqual(len(tops), lines, tops)
                if lines == 2:
                    first_line = "".join(g[0] for g in glyphs if round(g[2]) == tops[0])
                    self.assertEqual(first_line, row.split(" | ")[0].replace(" ", "") + "|")
                # In the column, on a phone, each digit's ink is at least
                # 14 px high; the window's place keeps the table's font.
                if width < 1017:
                    for char, height in self.ink_heights("Label1", "01").items():
                        self.assertGreaterEqual(height, 14, char)

    def test_a_swipe_that_scrolls_a_short_screen_runs_no_cycle_and_a_tap_runs_one(self):
        # A desktop at 400 % on a phone's touch screen: the column is taller
        # than the screen. The main's padding at the right is blank.
        self.needs("chromium", "a touch swipe, emulated by Chromium's DevTools")
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            self.emulate_screen(320, 200, 2, True)
            self.open_page()
            self.count_cycles()
            # A finger drawn up the screen, as a touch screen reports it.
            self.cdp("Input.dispatchTouchEvent",
                     {"type": "touchStart", "touchPoints": [{"x": 316, "y": 180}]})
            for y in range(170, 40, -10):
                self.cdp("Input.dispatchTouchEvent",
                         {"type": "touchMove", "touchPoints": [{"x": 316, "y": y}]})
            self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
            WebDriverWait(self.driver, 10).until(lambda d: self.js("return scrollY") > 0)
            self.assertEqual(self.js("return scrollX"), 0)
            self.assertEqual(self.cycles(), 0)
            self.cdp("Input.synthesizeTapGesture",
                     {"x": 316, "y": 180, "gestureSourceType": "touch"})
            self.assertEqual(self.cycles(), 1)
        finally:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def test_where_the_viewport_holds_the_window_every_control_keeps_its_place(self):
        for width, height in self.DESKTOP:
            with self.subTest(f"{width}x{height}"):
                self.emulate_screen(width, height, 1, False)
                self.open_page()
                self.manual_cycle("65535")
                scroll_width, client_width, _, _ = self.scroll_extent()
                self.assertLessEqual(scroll_width, client_width)
                for row in self.table["controls"]:
                    rect = self.rect(self.box_element(row))
                    box = row["box"]
                    self.assertAlmostEqual(rect["left"], pixels(box["left"]), delta=1,
                                           msg=row["name"])
                    self.assertAlmostEqual(rect["top"], pixels(box["top"]), delta=1,
                                           msg=row["name"])
                    if row["auto_size"] == "fixed":
                        self.assertAlmostEqual(rect["width"], pixels(box["width"]), delta=1)
                        self.assertAlmostEqual(rect["height"], pixels(box["height"]), delta=1)

    def state(self):
        return self.js(
            "const box = document.getElementById('Text1');"
            "const refusal = document.getElementById('refusal');"
            "const active = document.activeElement;"
            "return {manual: document.getElementById('Option2').checked, entry: box.value,"
            " selection: [box.selectionStart, box.selectionEnd],"
            " captions: ['Label21', 'Label1', 'Label4'].map("
            "   (id) => document.getElementById(id).textContent),"
            " focus: active === refusal.querySelector('button') ? 'OK' : active.id,"
            " refusal: refusal.open ? document.getElementById('refusal-message').textContent"
            "   : null};")

    def test_a_resize_or_rotation_across_the_breakpoint_keeps_every_state(self):
        # Portrait, landscape, the desktop again: MiniBrowser's narrowest
        # window stands in for a phone in WebKit.
        short = 447 if self.engine == "webkit" else 360
        sizes = [(short, 800, 2, True), (800, short, 2, True), (1280, 800, 1, False)]
        cases = {
            "selected_entry_after_a_cycle": ("300", "1234", False),
            "open_refusal": ("300", "99999", True),
        }
        for name, (first, entry, refused) in cases.items():
            with self.subTest(name):
                self.open_page()
                self.manual_cycle(first)
                self.type_entry(entry)
                self.element("Text1").click()
                self.js("document.getElementById('Text1').setSelectionRange(1, 3)")
                if refused:
                    self.keys(Keys.ENTER)
                    WebDriverWait(self.driver, 10).until(lambda d: self.refusal_open())
                before = self.state()
                self.assertEqual(before["refusal"] is not None, refused)
                for width, height, scale, mobile in sizes:
                    self.emulate_screen(width, height, scale, mobile)
                    WebDriverWait(self.driver, 10).until(
                        lambda d: d.execute_script("return innerWidth") == width)
                    self.assertEqual(self.state(), before, (width, height))

    def test_every_control_is_a_target_of_at_least_24_by_24_pixels(self):
        for name, width, height, scale, mobile in (("phone", 360, 640, 2, True),
                                                   ("minibrowser", 447, 800, 1, False),
                                                   ("desktop", 1280, 800, 1, False)):
            with self.subTest(name):
                self.emulate_screen(width, height, scale, mobile)
                self.open_page()
                self.choose_manual()
                self.type_entry("99999")
                self.element("Text1").click()
                self.keys(Keys.ENTER)
                WebDriverWait(self.driver, 10).until(lambda d: self.refusal_open())
                sizes = self.js(
                    "return ['Text1', 'Option2-box', 'Option1-box', '#refusal button'].map((s) =>"
                    " { const e = s.startsWith('#') ? document.querySelector(s)"
                    " : document.getElementById(s); const r = e.getBoundingClientRect();"
                    " return [s, r.width, r.height]; })")
                for target, target_width, target_height in sizes:
                    self.assertGreaterEqual(min(target_width, target_height), 24, target)

    def test_every_colour_scheme_reads_in_the_column_as_in_the_window(self):
        narrow = (447, 800) if self.engine == "webkit" else (360, 640)
        try:
            for name, features, _ in ColoursAndAccessibility.SCHEMES:
                with self.subTest(name):
                    self.emulate_media(features)
                    looks = []
                    for width, height in ((1280, 800), narrow):
                        self.emulate_screen(width, height, 1, False)
                        self.open_page()
                        self.manual_cycle("255")
                        looks.append(self.js(
                            "const page = getComputedStyle(document.documentElement);"
                            "return [page.backgroundColor, ...[...document.querySelectorAll("
                            "'.label, .option, input')].map((e) => [e.id,"
                            " getComputedStyle(e).color, getComputedStyle(e).backgroundColor])]"))
                    self.assertEqual(looks[0], looks[1])
        finally:
            # WebKit's schemes are the browser's start-up flags: the plain one
            # again for the class's other tests.
            self.emulate_media([])


class OfflineAndOrigin(PageCase):
    """Its own copy of the page, whose server the tests stop and change."""

    @classmethod
    def make_sites(cls, folder):
        cls.site = copy_site(folder)

    def test_a_kept_page_opens_and_clicks_with_the_server_gone(self):
        self.wait_controlled()
        self.server.stop()
        try:
            self.open_page()
            self.assertEqual(self.driver.title, "Correlazione di matrice")
            self.count_cycles()
            self.mouse_clicks(1)
            self.assertEqual(self.cycles(), 1)
            self.assertIsNotNone(word_model.word_shown(self.captions()))
        finally:
            self.server.start()

    def test_a_new_version_replaces_the_kept_one(self):
        self.wait_controlled()
        index = os.path.join(self.site, "index.html")
        worker = os.path.join(self.site, "sw.js")
        with open(index, encoding="utf-8") as page:
            original_page = page.read()
        with open(worker, encoding="utf-8") as script:
            original_worker = script.read()
        new_page = original_page.replace("<title>Correlazione di matrice</title>",
                                         "<title>Nuova versione</title>")
        try:
            with open(index, "w", encoding="utf-8") as page:
                page.write(new_page)
            # The worker keeps only the page it was published with, under
            # the next version's name.
            old_version = version_of(self.site)
            new_version = old_version[::-1] if old_version[::-1] != old_version else "0" * 16
            with open(worker, "w", encoding="utf-8") as script:
                script.write(original_worker.replace(f"'{old_version}'", f"'{new_version}'").replace(
                    hashlib.sha256(original_page.encode()).hexdigest(),
                    hashlib.sha256(new_page.encode()).hexdigest()))
            # Browsers look for a new worker on their own a while after a
            # visit, on a schedule of theirs; the test asks at once, as that
            # check does, and waits for the new worker to take over.
            self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "navigator.serviceWorker.addEventListener('controllerchange', () => done(true));"
                "navigator.serviceWorker.getRegistration().then((r) => r.update());")
            self.open_page()
            self.assertEqual(self.driver.title, "Nuova versione")
            caches = self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1]; caches.keys().then(done);")
            self.assertEqual(caches, [f"coincidenze {self.server.url} {new_version}"])
        finally:
            with open(index, "w", encoding="utf-8") as page:
                page.write(original_page)
            with open(worker, "w", encoding="utf-8") as script:
                script.write(original_worker)

    def test_chromium_finds_the_page_installable_as_the_named_app(self):
        self.needs("chromium", "the installability check of Chromium's DevTools")
        self.wait_controlled()
        self.assertEqual(self.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = self.cdp("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        self.assertEqual(json.loads(manifest["data"])["name"], "Correlazione di matrice")

    def test_no_request_leaves_the_page_s_origin_and_nothing_is_stored(self):
        self.requested_urls()  # drops what came before
        self.open_page()
        self.mouse_clicks(3)
        self.wait_controlled()
        urls = self.requested_urls()
        self.assertTrue(urls)
        for url in urls:
            self.assertTrue(url.startswith(self.server.url), url)
        self.assertEqual(self.js("return document.cookie"), "")
        self.assertEqual(self.js("return localStorage.length + sessionStorage.length"), 0)


if __name__ == "__main__":
    unittest.main()
