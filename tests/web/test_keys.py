"""Keys as on the desktop: which Enters run a cycle, and the arrows round the
option group.

Modified Enters are real key presses. A held key's repeat and the Enters of
an input method are KeyboardEvents the test makes with what the browser
would set (repeat, isComposing, the key code 229), since WebDriver can type
neither; a plain Enter made the same way is the row that shows such events
reach the page."""

import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from support import word_model
from support.page import PageCase


class Enters(PageCase):
    # name, how the Enter is made, the cycles it runs
    REAL = [
        ("plain", (), 1),
        ("shift", (Keys.SHIFT,), 0),
        ("control", (Keys.CONTROL,), 0),
        ("alt", (Keys.ALT,), 0),
        ("meta", (Keys.META,), 0),
        ("control_shift", (Keys.CONTROL, Keys.SHIFT), 0),
    ]
    # name, KeyboardEvent properties besides key Enter, the cycles it runs
    MADE = [
        ("plain_made_by_the_test", {}, 1),
        ("numeric_keypad", {"code": "NumpadEnter", "location": 3}, 1),
        ("held_key_repeat", {"repeat": True}, 0),
        ("committing_a_composition", {"isComposing": True, "keyCode": 229}, 0),
        # WebKit ends the composition first, then sends the key with 229.
        ("after_the_composition_ended", {"keyCode": 229}, 0),
        ("composing_without_the_key_code", {"isComposing": True}, 0),
    ]

    def press_modified_enter(self, modifiers):
        chain = ActionChains(self.driver)
        for key in modifiers:
            chain.key_down(key)
        chain.send_keys(Keys.ENTER)
        for key in reversed(modifiers):
            chain.key_up(key)
        chain.perform()

    def make_enter(self, target_id, properties):
        # keyCode is not part of every engine's KeyboardEventInit, so it is
        # set on the event itself.
        self.js("const p = arguments[1];"
                "const e = new KeyboardEvent('keydown', Object.assign({key: 'Enter',"
                " code: 'Enter', bubbles: true, cancelable: true}, p));"
                "const code = 'keyCode' in p ? p.keyCode : 13;"
                "Object.defineProperty(e, 'keyCode', {get: () => code});"
                "Object.defineProperty(e, 'which', {get: () => code});"
                "(arguments[0] ? document.getElementById(arguments[0]) : document.body)"
                ".dispatchEvent(e);", target_id, properties)

    def test_only_a_plain_enter_runs_a_cycle(self):
        for focus in ("body", "Text1"):
            for name, modifiers, expected in self.REAL:
                with self.subTest(focus=focus, enter=name):
                    self.open_page_focused_on(focus)
                    self.count_cycles()
                    self.press_modified_enter(modifiers)
                    self.assertEqual(self.cycles(), expected)
                    self.assertFalse(self.refusal_open())

    def test_repeats_and_an_input_method_s_enters_run_none(self):
        for name, properties, expected in self.MADE:
            with self.subTest(name):
                self.open_page()
                self.element("Text1").click()
                self.count_cycles()
                self.make_enter("Text1", properties)
                self.assertEqual(self.cycles(), expected)

    def test_a_held_enter_runs_one_cycle(self):
        self.count_cycles()
        self.make_enter(None, {})
        for _ in range(5):
            self.make_enter(None, {"repeat": True})
        self.assertEqual(self.cycles(), 1)


class OptionArrows(PageCase):
    # From a focused option: the keys, and the option then selected and
    # focused. Man. (Option2) is above Cas. (Option1); every arrow wraps.
    WALKS = [
        ("down_twice_goes_round", "Option2", (Keys.DOWN, Keys.DOWN), "Option2"),
        ("up_from_the_top_wraps", "Option2", (Keys.UP,), "Option1"),
        ("down_from_the_bottom_wraps", "Option1", (Keys.DOWN,), "Option2"),
        ("right_from_the_bottom_wraps", "Option1", (Keys.RIGHT,), "Option2"),
        ("left_from_the_top_wraps", "Option2", (Keys.LEFT,), "Option1"),
        ("three_ups", "Option1", (Keys.UP, Keys.UP, Keys.UP), "Option2"),
    ]

    def test_arrows_go_round_the_group_and_run_no_cycle(self):
        for name, start, keys, expected in self.WALKS:
            with self.subTest(name):
                self.open_page()
                self.element(start).click()
                self.count_cycles()
                self.keys(*keys)
                self.assertEqual(self.focused_id(), expected)
                self.assertTrue(self.element(expected).is_selected())
                other = "Option1" if expected == "Option2" else "Option2"
                self.assertFalse(self.element(other).is_selected())
                self.assertEqual(self.cycles(), 0)

    def test_the_arrows_choose_the_mode_a_click_then_uses(self):
        self.element("Option1").click()
        self.type_entry("255")
        self.keys(Keys.DOWN)  # wraps to Man.
        self.mouse_clicks(1)
        self.assertEqual(self.captions(), word_model.captions_of(255))

    def test_arrows_in_text1_leave_the_group_alone(self):
        self.element("Text1").click()
        self.keys("12", Keys.UP, Keys.DOWN, Keys.LEFT)
        self.assertEqual(self.focused_id(), "Text1")
        self.assertTrue(self.element("Option1").is_selected())
        self.assertFalse(self.element("Option2").is_selected())


if __name__ == "__main__":
    unittest.main()
