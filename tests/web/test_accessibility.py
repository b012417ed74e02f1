"""What a screen reader meets on the page: its name and heading, the order
browse mode reads it in, the names of Text1 and the option group, the live
regions' announcements and the refusal. Where Chromium's accessibility tree
says it directly, the test asks it (a named skip in other engines); the rest
is read from the document, which every engine exposes alike. (PageCase.cdp
skips a test in an engine without Chromium's DevTools.)"""

import re
import unittest

from selenium.webdriver.support.ui import WebDriverWait

from support import word_model
from support.page import PageCase

PAGE_NAME = "Correlazione di matrice"
# Symbols a screen reader drops at its usual punctuation level.
DROPPED_SYMBOLS = ("\u00b0", "=", "|")


def overlap(a, b):
    """The overlap of two {left, top, width, height} boxes, or None."""
    left = max(a["left"], b["left"])
    top = max(a["top"], b["top"])
    right = min(a["left"] + a["width"], b["left"] + b["width"])
    bottom = min(a["top"] + a["height"], b["top"] + b["height"])
    return (left, top, right, bottom) if left < right and top < bottom else None


class NameHeadingAndOrder(PageCase):
    def test_the_page_is_named_for_the_program(self):
        self.assertEqual(self.driver.title, PAGE_NAME)
        self.assertEqual(self.js("return document.querySelector("
                                 "'meta[name=apple-mobile-web-app-title]').content"), PAGE_NAME)

    def test_the_title_label_is_the_one_heading_followed_by_what_the_program_does(self):
        headings = self.js("return [...document.querySelectorAll('h1, h2, h3, [role=heading]')]"
                           ".filter((h) => !h.closest('dialog')).map((h) => [h.id, h.tagName])")
        self.assertEqual(headings, [["Label14", "H1"]])
        title_row = next(row for row in self.table["controls"] if row["name"] == "Label14")
        self.assertEqual(self.text("Label14"), title_row["text"])
        # The first text after the heading, in document order, says what a
        # click or Enter does, briefly; no landmark description repeats it.
        summary = self.js(
            "const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
            "walker.currentNode = document.getElementById('Label14').lastChild;"
            "let node; while ((node = walker.nextNode()) && !node.textContent.trim()) {}"
            "const holder = node.parentElement;"
            "return [node.textContent, holder.closest('[hidden], [aria-hidden=true]') === null,"
            " getComputedStyle(holder).display]")
        text, exposed, display = summary
        self.assertTrue(exposed)
        self.assertNotEqual(display, "none")
        self.assertLessEqual(len(text), 150, text)
        for word in ("clic", "Invio", "coincidenze"):
            self.assertIn(word, text)
        self.assertIsNone(self.element("Form1").get_attribute("aria-describedby"))
        self.assertIsNone(self.element("Form1").get_attribute("aria-description"))

    def test_browse_mode_meets_title_row_count_and_y_before_the_box_and_options(self):
        self.mouse_clicks(1)  # the row, the count and Y show a cycle
        met = ["Label14", "Label1", "Label21", "Label4", "Text1", "Option2", "Option1"]
        order = self.js(
            "return arguments[0].map((id) => document.getElementById(id)).sort((a, b) =>"
            " a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1)"
            ".map((e) => e.id)", met)
        self.assertEqual(order, met)

    def test_where_boxes_overlap_the_later_row_of_the_table_is_on_top(self):
        rows = self.table["controls"]
        pairs = 0
        for i, lower in enumerate(rows):
            for upper in rows[i + 1:]:
                area = overlap(*(({k: v / 15 for k, v in row["box"].items()})
                                 for row in (lower, upper)))
                if area is None:
                    continue
                pairs += 1
                with self.subTest(lower=lower["name"], upper=upper["name"]):
                    x, y = (area[0] + area[2]) / 2, (area[1] + area[3]) / 2
                    hit = self.js("const e = document.elementFromPoint(arguments[0] - scrollX,"
                                  " arguments[1] - scrollY); return e.closest('[id]').id", x, y)
                    self.assertIn(hit, (upper["name"], self.box_element(upper)))
        self.assertGreater(pairs, 0, "the table has no overlapping boxes to check")


class Names(PageCase):
    def ax_node(self, id_):
        """The accessibility node of the element `id_`, and its relatives
        (its ancestors among them)."""
        root = self.cdp("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        found = self.cdp("DOM.querySelector", {"nodeId": root, "selector": "#" + id_})["nodeId"]
        backend = self.cdp("DOM.describeNode", {"nodeId": found})["node"]["backendNodeId"]
        nodes = self.cdp("Accessibility.getPartialAXTree",
                         {"backendNodeId": backend, "fetchRelatives": True})["nodes"]
        return next(n for n in nodes if n.get("backendDOMNodeId") == backend), nodes

    @staticmethod
    def value(node, field):
        return node.get(field, {}).get("value")

    def test_text1_is_a_text_box_named_by_its_caption(self):
        self.assertEqual(self.js("const l = document.getElementById('Text1').labels;"
                                 "return [...l].map((e) => e.textContent)"), ["Y (manuale)"])
        node, _ = self.ax_node("Text1")
        self.assertEqual(self.value(node, "role"), "textbox")
        self.assertEqual(self.value(node, "name"), "Y (manuale)")

    def test_the_options_are_heard_in_their_named_group(self):
        for option, caption in (("Option1", "Cas."), ("Option2", "Man.")):
            with self.subTest(option):
                node, nodes = self.ax_node(option)
                self.assertEqual(self.value(node, "role"), "radio")
                self.assertEqual(self.value(node, "name"), caption)
                groups = [n for n in nodes if self.value(n, "role") == "radiogroup"]
                self.assertEqual([self.value(g, "name") for g in groups],
                                 [self.table["group_purpose"]])

    def test_the_refusal_s_focused_button_carries_its_title_and_message_once_and_no_form(self):
        self.choose_manual()
        self.type_entry("1.000")
        self.mouse_clicks(1)
        self.assertTrue(self.refusal_open())
        dialog, _ = self.ax_node("refusal")
        self.assertEqual(self.value(dialog, "role"), "dialog")
        # Said once, by the button that has the focus; the dialog itself
        # says nothing a screen reader would read a second time.
        self.assertFalse(self.value(dialog, "name"))
        self.assertFalse(self.value(dialog, "description"))
        self.assertEqual(self.js("return document.activeElement.textContent"), "OK")
        root = self.cdp("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        button = self.cdp("DOM.querySelector", {"nodeId": root, "selector": "#refusal button"})
        backend = self.cdp("DOM.describeNode", {"nodeId": button["nodeId"]})["node"]["backendNodeId"]
        focused = next(n for n in self.cdp("Accessibility.getPartialAXTree",
                                           {"backendNodeId": backend})["nodes"]
                       if n.get("backendDOMNodeId") == backend)
        description = self.value(focused, "description")
        self.assertTrue(description.startswith(word_model.REFUSAL_TITLE), description)
        self.assertEqual(description.count(word_model.REFUSAL_TITLE), 1, description)
        self.assertIn("65535", description)
        inside = self.cdp("Accessibility.getFullAXTree")["nodes"]
        roles = {self.value(n, "role") for n in inside if not n.get("ignored")}
        self.assertNotIn("form", roles)


class Announcements(PageCase):
    def live_texts(self):
        return self.js("return [...document.querySelectorAll('[role=status], [role=alert],"
                       " [aria-live]:not([aria-live=off])')].map((e) => [e.id, e.textContent])")

    def cycle_announcements(self, clicks):
        """For each click, the live regions whose text it changed to
        something new: what a screen reader hears of that cycle."""
        heard = []
        for _ in range(clicks):
            before = dict(self.live_texts())
            self.mouse_clicks(1)
            after = self.live_texts()
            heard.append([text for id_, text in after
                          if text.strip() and text != before.get(id_)])
        return heard

    # name, the entries of consecutive manual cycles
    SEQUENCES = [
        ("the_same_number_twice", ["255", "255"]),
        ("the_same_number_three_times", ["0", "0", "0"]),
        ("alternating_numbers", ["1", "2", "1", "2"]),
        ("numbers_with_the_same_digits", ["00042", "42"]),
    ]

    def test_every_cycle_is_heard_once_in_words_that_survive_punctuation(self):
        for name, entries in self.SEQUENCES:
            with self.subTest(name):
                self.open_page()
                self.choose_manual()
                for entry in entries:
                    self.type_entry(entry)
                    heard = self.cycle_announcements(1)[0]
                    self.assertEqual(len(heard), 1, heard)
                    self.assert_words_of(heard[0], int(entry))

    def assert_words_of(self, message, word):
        for symbol in DROPPED_SYMBOLS:
            self.assertNotIn(symbol, message)
        numbers = re.findall(r"\d+", message)
        self.assertIn(str(word_model.coincidences_of(word)), numbers)
        self.assertEqual(numbers[-1], str(word), message)
        digits = word_model.digits_of(word)
        spoken = " ".join(digits[:8]) + ", " + " ".join(digits[8:])
        self.assertIn(spoken, message)

    def test_random_cycles_are_each_heard_once(self):
        heard = self.cycle_announcements(5)
        for message in heard:
            self.assertEqual(len(message), 1, heard)

    def test_a_refusal_leaves_no_earlier_result_to_be_read_again(self):
        self.choose_manual()
        self.type_entry("255")
        self.mouse_clicks(1)
        self.type_entry("2,5")
        self.mouse_clicks(1)
        self.assertTrue(self.refusal_open())
        self.assertEqual([text for _, text in self.live_texts() if text.strip()], [])
        self.keys("\ue00c")  # Escape
        # WebKit first gives the focus back to Man., which had it before the
        # dialog (seen once in four runs), and the page then moves it on.
        WebDriverWait(self.driver, 5).until(lambda d: self.focused_id() == "Text1")
        self.assertEqual([text for _, text in self.live_texts() if text.strip()], [])


if __name__ == "__main__":
    unittest.main()
