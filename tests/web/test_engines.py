"""One look in every engine: the page measured in Chromium, Firefox ESR and
WebKitGTK, one after the other on the same served page at the same viewport,
and the three held against each other. Fonts are the same files in all three
(this machine's), so a place or a size that differs is the engine's layout,
not a font fallback."""

import itertools
import os
import shutil
import tempfile
import unittest

from selenium.webdriver.support.ui import WebDriverWait

from support.page import ENGINES, SITE, Browser, Server, load_table

# Where the engines may differ in size, in CSS pixels. Places agree to the
# pixel: they are the page's own CSS. Sizes have two sources of difference
# the page does not own:
# - the engines' own widgets: the radio button's circle is 12 px across in
#   WebKitGTK 2.50, 13 in Chromium and 14 in Firefox ESR;
# - the width of a run of text: WebKitGTK lays glyphs on whole pixels where
#   the others keep fractions, which measured up to 0.9 % of a caption's
#   width (Label2: 365 px against 368.2); a text in another font family
#   differs by far more.
WIDGET = {"label": 0, "textbox": 0, "option": 2, "circle": 2}
TEXT_SHARE = 0.01
PLACE_TOLERANCE = 1


def size_tolerance(kind, holds_text, width):
    """How far two engines' widths and heights of an element may differ."""
    height = 1 + WIDGET[kind] if kind == "circle" else 1
    return 1 + WIDGET[kind] + (TEXT_SHARE * width if holds_text else 0), height


# The states measured: the first paint, and a manual cycle whose captions
# are the same in every engine (a random one would not be).
STATES = ("first_paint", "manual_255")

MEASURE = """
const ids = arguments[0];
const clipped = (e) => {
  const r = e.getBoundingClientRect();
  const problems = [];
  // Its own content overflows its box.
  if (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1)
    problems.push(`content ${e.scrollWidth}x${e.scrollHeight} in ${e.clientWidth}x${e.clientHeight}`);
  // An ancestor that clips cuts it off, or it starts off the page.
  if (r.left + scrollX < 0 || r.top + scrollY < 0) problems.push('off the page');
  for (let a = e.parentElement; a; a = a.parentElement) {
    const s = getComputedStyle(a);
    if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
    if (a === document.documentElement || a === document.body) continue;
    const o = a.getBoundingClientRect();
    if (r.left < o.left - 0.5 || r.top < o.top - 0.5 || r.right > o.right + 0.5 ||
        r.bottom > o.bottom + 0.5) problems.push('cut by ' + (a.id || a.tagName));
  }
  return problems;
};
const out = {};
for (const id of ids) {
  const e = document.getElementById(id);
  const r = e.getBoundingClientRect();
  out[id] = {left: r.left + scrollX, top: r.top + scrollY, width: r.width, height: r.height,
             text: e.textContent.trim() !== '', clipped: clipped(e)};
}
return out;
"""


class SameLook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not SITE or not os.path.isfile(os.path.join(SITE, "index.html")):
            raise RuntimeError("COINCIDENZE_SITE must name the built page's folder")
        cls.table = load_table()
        cls.ids = {}
        for row in cls.table["controls"]:
            box = f"{row['name']}-box" if row["kind"] == "option" else row["name"]
            cls.ids[box] = row["kind"]
            if row["kind"] == "option":
                cls.ids[row["name"]] = "circle"  # the radio button inside the box
        cls.scratch = tempfile.mkdtemp(prefix="coincidenze-engines-")
        cls.server = Server(SITE)
        cls.server.start()
        # {engine: {state: {id: measures}}}; one browser at a time.
        cls.measured = {}
        try:
            for engine in ENGINES:
                browser = Browser(engine, cls.scratch)
                try:
                    cls.measured[engine] = cls.measure(browser.driver)
                finally:
                    browser.stop()
        finally:
            cls.server.stop()
            shutil.rmtree(cls.scratch, ignore_errors=True)

    @classmethod
    def measure(cls, driver):
        def ready():
            driver.get(cls.server.url)
            WebDriverWait(driver, 20).until(lambda d: d.execute_script(
                "return document.documentElement.hasAttribute('data-ready')"))

        states = {}
        ready()
        states["first_paint"] = driver.execute_script(MEASURE, list(cls.ids))
        driver.find_element("id", "Option2").click()
        driver.execute_script("const box = document.getElementById('Text1'); box.value = '255';"
                              "box.dispatchEvent(new Event('input', {bubbles: true}));"
                              "document.activeElement.blur();")
        # Enter runs the cycle wherever the focus is.
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        ActionChains(driver).send_keys(Keys.ENTER).perform()
        WebDriverWait(driver, 5).until(lambda d: d.execute_script(
            "return document.getElementById('Label1').textContent !== ''"))
        states["manual_255"] = driver.execute_script(MEASURE, list(cls.ids))
        return states

    def pairs(self):
        return itertools.combinations(ENGINES, 2)

    def test_every_control_sits_at_the_same_place_in_every_engine(self):
        for state, id_ in itertools.product(STATES, self.ids):
            for one, other in self.pairs():
                with self.subTest(state=state, element=id_, engines=f"{one}/{other}"):
                    a, b = self.measured[one][state][id_], self.measured[other][state][id_]
                    self.assertAlmostEqual(a["left"], b["left"], delta=PLACE_TOLERANCE)
                    self.assertAlmostEqual(a["top"], b["top"], delta=PLACE_TOLERANCE)

    def test_every_control_has_the_same_size_in_every_engine(self):
        for state, (id_, kind) in itertools.product(STATES, self.ids.items()):
            for one, other in self.pairs():
                with self.subTest(state=state, element=id_, engines=f"{one}/{other}"):
                    a, b = self.measured[one][state][id_], self.measured[other][state][id_]
                    self.assertEqual(a["text"], b["text"])
                    width, height = size_tolerance(kind, a["text"], max(a["width"], b["width"]))
                    self.assertAlmostEqual(a["width"], b["width"], delta=width)
                    self.assertAlmostEqual(a["height"], b["height"], delta=height)

    def test_nothing_is_clipped_in_any_engine(self):
        for engine, state, id_ in itertools.product(ENGINES, STATES, self.ids):
            with self.subTest(engine=engine, state=state, element=id_):
                self.assertEqual(self.measured[engine][state][id_]["clipped"], [])


if __name__ == "__main__":
    unittest.main()
