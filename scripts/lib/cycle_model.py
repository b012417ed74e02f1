"""What a cycle on a whole Y shows and says, worked out apart from the
program, and the digit row read back from a picture of the window, so a
check can tell its own Y's cycle from any other.

    cycle_model.py expected Y
        Prints the row for the whole number Y (0 ... 65535): its sixteen
        binary digits, most significant first, a "|" between the two bytes,
        without blanks ("00000000|11111111" for 255).
    cycle_model.py announcement Y
        Prints what the program announces for Y: the count of mirror pairs
        (d15, d0) ... (d8, d7) with equal digits, the digits, and Y
        ("0 coincidenze. 0 0 0 0 0 0 0 0, 1 1 1 1 1 1 1 1. Y uguale 255").
    cycle_model.py announced FILE
        Checks each line of FILE, one announcement a line, against the
        announcement for the Y it ends with; prints each line that differs,
        with what was expected, and exits 1 if any does.
    cycle_model.py read PICTURE [GEOMETRY]
        Prints the row the picture shows inside GEOMETRY (WxH+X+Y, ImageMagick's
        form; by default 560x40+40+140, the row's band in the window's client
        area), in the same form; an empty line for a band without ink.
    cycle_model.py check PICTURE Y [GEOMETRY]
        Exits 0 if the picture shows Y's row; otherwise prints what it read
        and what it expected, and exits 1.

The row is read by shape, which holds for any sans-serif face, light or dark:
a glyph with a closed counter is a 0, a stroke far taller than it is wide
that reaches below the digits' baseline is the bar, and any other glyph is a
1 (a face whose 1 has no foot draws it as a thin stroke too, on the baseline). A glyph is a run of columns holding ink;
ink is any pixel at least two fifths as far from the band's commonest grey
(its background) as its farthest pixel.
ImageMagick's convert turns the picture into grey levels.
"""

import subprocess
import sys

BAND = "560x40+40+140"
# A pixel is ink when it is at least this share of the text's contrast away
# from the background, for dark text on light and light on dark alike. Above
# about a half, a thin light stroke's smoothed pixels drop out and a 0's ring
# breaks (the tests' drawn rows read right from a tenth to a half); two
# fifths stays clear of that while leaving out the faintest smoothing, which
# would narrow a small 0's counter.
INK_SHARE = 0.4
# The least contrast, in grey levels of 255, that is text rather than noise.
MIN_CONTRAST = 64


def expected_row(y):
    if not 0 <= y <= 0xFFFF:
        raise ValueError(f"Y = {y} has more than sixteen binary digits")
    digits = format(y, "016b")
    return digits[:8] + "|" + digits[8:]


def expected_announcement(y):
    digits = expected_row(y).replace("|", "")
    count = sum(digits[k] == digits[15 - k] for k in range(8))
    word = "coincidenza" if count == 1 else "coincidenze"
    return f"{count} {word}. {' '.join(digits[:8])}, {' '.join(digits[8:])}. Y uguale {y}"


def wrong_announcements(lines):
    """(line, expected) for each line that is not the announcement of its Y."""
    wrong = []
    for line in lines:
        y = line.rsplit(" ", 1)[-1]
        expected = expected_announcement(int(y)) if y.isdigit() and int(y) <= 0xFFFF else "a whole Y"
        if line != expected:
            wrong.append((line, expected))
    return wrong


def grey_band(picture, geometry):
    """The band's grey levels as rows of ints, from a binary PGM."""
    pgm = subprocess.run(
        ["convert", picture, "-crop", geometry, "+repage", "-colorspace", "Gray",
         "-depth", "8", "pgm:-"],
        check=True, capture_output=True,
    ).stdout
    # P5, then width, height and the largest value, each after blanks.
    fields = []
    at = 2
    while len(fields) < 3:
        while pgm[at:at + 1].isspace():
            at += 1
        start = at
        while not pgm[at:at + 1].isspace():
            at += 1
        fields.append(int(pgm[start:at]))
    width, height, _ = fields
    pixels = pgm[at + 1:at + 1 + width * height]
    return [list(pixels[row * width:(row + 1) * width]) for row in range(height)]


def ink_mask(grey):
    counts = {}
    for row in grey:
        for value in row:
            counts[value] = counts.get(value, 0) + 1
    background = max(counts, key=counts.get)
    contrast = max(abs(value - background) for row in grey for value in row)
    # A band without text has nothing as far from its background as text is.
    if contrast < MIN_CONTRAST:
        return [[False] * len(row) for row in grey]
    cut = contrast * INK_SHARE
    return [[abs(value - background) >= cut for value in row] for row in grey]


def glyph_boxes(ink):
    """(left, right, top, bottom) of each run of columns holding ink, inclusive."""
    height, width = len(ink), len(ink[0]) if ink else 0
    columns = [any(ink[y][x] for y in range(height)) for x in range(width)]
    boxes = []
    x = 0
    while x < width:
        if not columns[x]:
            x += 1
            continue
        left = x
        while x < width and columns[x]:
            x += 1
        rows = [y for y in range(height) if any(ink[y][left:x])]
        boxes.append((left, x - 1, rows[0], rows[-1]))
    return boxes


def has_counter(ink, box):
    """Whether the glyph in box encloses background that its outside cannot reach."""
    left, right, top, bottom = box
    # The box with a one-pixel margin of background, flooded from a corner.
    width, height = right - left + 3, bottom - top + 3

    def is_ink(x, y):
        return 0 < x < width - 1 and 0 < y < height - 1 and ink[top + y - 1][left + x - 1]

    reached = {(0, 0)}
    todo = [(0, 0)]
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= nx < width and 0 <= ny < height and (nx, ny) not in reached \
                    and not is_ink(nx, ny):
                reached.add((nx, ny))
                todo.append((nx, ny))
    background = sum(1 for y in range(height) for x in range(width) if not is_ink(x, y))
    return background > len(reached)


def read_row(picture, geometry=BAND):
    ink = ink_mask(grey_band(picture, geometry))
    boxes = glyph_boxes(ink)
    if not boxes:
        return ""
    # The digits, all but one of the glyphs, stand on the baseline.
    baseline = sorted(bottom for _, _, _, bottom in boxes)[len(boxes) // 2]
    glyphs = []
    for box in boxes:
        left, right, top, bottom = box
        if has_counter(ink, box):
            glyphs.append("0")
        elif (bottom - top + 1) >= 3 * (right - left + 1) and bottom > baseline:
            glyphs.append("|")
        else:
            glyphs.append("1")
    return "".join(glyphs)


def main(argv):
    if len(argv) == 3 and argv[1] == "expected":
        print(expected_row(int(argv[2])))
    elif len(argv) == 3 and argv[1] == "announcement":
        print(expected_announcement(int(argv[2])))
    elif len(argv) == 3 and argv[1] == "announced":
        with open(argv[2], encoding="utf-8") as announced:
            wrong = wrong_announcements(announced.read().splitlines())
        for line, expected in wrong:
            print(f"announced {line!r}, expected {expected!r}")
        return 1 if wrong else 0
    elif len(argv) in (3, 4) and argv[1] == "read":
        print(read_row(*argv[2:]))
    elif len(argv) in (4, 5) and argv[1] == "check":
        shown = read_row(argv[2], *argv[4:])
        wanted = expected_row(int(argv[3]))
        if shown != wanted:
            print(f"digit row: shows {shown!r}, Y = {argv[3]} gives {wanted!r}")
            return 1
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
