"""Tests of cycle_model.py: the model against texts the program was seen to
show and say, and the row read back from the window's own pictures and from
rows drawn here, in the faces and sizes the window uses on Linux and under
Wine, light on dark and dark on light.

    python3 -m unittest discover -s scripts/lib -p '*_test.py'

Needs ImageMagick's convert and the DejaVu fonts.
"""

import os
import subprocess
import tempfile
import unittest

import cycle_model

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The docs' pictures are of the whole screen: the client area, and with it
# the row's band, starts below openbox's title bar.
SCREEN_BAND = "560x40+40+155"


class ModelShould(unittest.TestCase):
    def test_give_the_sixteen_digits_most_significant_first(self):
        for y, row in [
            (0, "00000000|00000000"),
            (1, "00000000|00000001"),
            (255, "00000000|11111111"),
            (256, "00000001|00000000"),
            (4660, "00010010|00110100"),
            (32768, "10000000|00000000"),
            (65535, "11111111|11111111"),
        ]:
            with self.subTest(y=y):
                self.assertEqual(cycle_model.expected_row(y), row)

    def test_refuse_a_y_past_sixteen_digits(self):
        for y in (-1, 65536):
            with self.subTest(y=y), self.assertRaises(ValueError):
                cycle_model.expected_row(y)

    def test_announce_as_the_program_was_heard_to(self):
        # As Orca spoke them in the screen reader check and the probe logged them.
        for y, said in [
            (255, "0 coincidenze. 0 0 0 0 0 0 0 0, 1 1 1 1 1 1 1 1. Y uguale 255"),
            (256, "7 coincidenze. 0 0 0 0 0 0 0 1, 0 0 0 0 0 0 0 0. Y uguale 256"),
            (56108, "1 coincidenza. 1 1 0 1 1 0 1 1, 0 0 1 0 1 1 0 0. Y uguale 56108"),
            (19289, "4 coincidenze. 0 1 0 0 1 0 1 1, 0 1 0 1 1 0 0 1. Y uguale 19289"),
            (65535, "8 coincidenze. 1 1 1 1 1 1 1 1, 1 1 1 1 1 1 1 1. Y uguale 65535"),
        ]:
            with self.subTest(y=y):
                self.assertEqual(cycle_model.expected_announcement(y), said)

    def test_name_each_announcement_that_is_not_its_ys(self):
        right = cycle_model.expected_announcement(19289)
        miscounted = right.replace("4 coincidenze", "3 coincidenze")
        digit_off = right.replace("0 1 1 0 0 1.", "0 1 1 0 1 1.")
        cut = right.rsplit(" ", 1)[0]
        wrong = cycle_model.wrong_announcements([right, miscounted, digit_off, cut])
        self.assertEqual([line for line, _ in wrong], [miscounted, digit_off, cut])
        self.assertEqual(wrong[0][1], right)


def drawn_row(folder, text, font, size, ink, paper):
    """A picture of a band holding text, as the window draws the row."""
    path = os.path.join(folder, f"{font}-{size}-{ink}.png")
    subprocess.run(
        ["convert", "-size", "560x40", f"xc:{paper}", "-font", font, "-pointsize", str(size),
         "-fill", ink, "-annotate", "+8+26", text, path],
        check=True,
    )
    return path


def shown_text(y):
    """The row as the window spaces it: two blanks within a byte, " | " between."""
    row = cycle_model.expected_row(y)
    return " | ".join("  ".join(byte) for byte in row.split("|"))


class ReaderShould(unittest.TestCase):
    def test_read_the_row_of_255_in_the_windows_pictures(self):
        for picture in ("window.png", "window-dark.png"):
            with self.subTest(picture=picture):
                path = os.path.join(ROOT, "docs", picture)
                self.assertEqual(cycle_model.read_row(path, SCREEN_BAND), "00000000|11111111")

    def test_read_the_row_mirrored_as_the_other_row(self):
        with tempfile.TemporaryDirectory() as folder:
            mirrored = os.path.join(folder, "mirrored.png")
            subprocess.run(["convert", os.path.join(ROOT, "docs", "window.png"), "-flop", mirrored],
                           check=True)
            self.assertEqual(cycle_model.read_row(mirrored, "560x40+680+155"), "11111111|00000000")

    def test_read_nothing_in_a_blank_band(self):
        path = os.path.join(ROOT, "docs", "window.png")
        self.assertEqual(cycle_model.read_row(path, "560x40+40+40"), "")

    def test_read_every_digit_pattern_in_the_faces_and_sizes_used(self):
        with tempfile.TemporaryDirectory() as folder:
            # Helvetica draws a 1 without a foot, a thin stroke as the bar is.
            for font in ("DejaVu-Sans", "DejaVu-Sans-Bold", "Helvetica"):
                for size in (11, 13, 16):
                    for ink, paper in (("black", "#f0f0f0"), ("#eeeeee", "#353535")):
                        for y in (0, 255, 4660, 43690, 65535):
                            with self.subTest(font=font, size=size, ink=ink, y=y):
                                path = drawn_row(folder, shown_text(y), font, size, ink, paper)
                                self.assertEqual(cycle_model.read_row(path, "560x40+0+0"),
                                                 cycle_model.expected_row(y))

    def test_check_fails_on_another_ys_row(self):
        path = os.path.join(ROOT, "docs", "window.png")
        self.assertEqual(cycle_model.main(["", "check", path, "255", SCREEN_BAND]), 0)
        self.assertEqual(cycle_model.main(["", "check", path, "254", SCREEN_BAND]), 1)


if __name__ == "__main__":
    unittest.main()
