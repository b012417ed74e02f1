"""Whether a window's icon, as the desktop gets it, is a given picture.

    window_icon_matches.py NET_WM_ICON_DUMP RGBA_FILE SIZE

NET_WM_ICON_DUMP is `xprop -notype 32c _NET_WM_ICON` of the window: every
picture the window offers, each as width, height and ARGB pixels. RGBA_FILE
holds the expected SIZE x SIZE picture as raw 8-bit RGBA (ImageMagick's
`convert PICTURE.png -depth 8 rgba:FILE`). Exits 0 when the window offers a
SIZE x SIZE picture that matches: the same coverage, and the same colour
within a few levels wherever a pixel is more than faintly drawn (a toolkit
may round colours it premultiplies by alpha). Prints what it found.
"""

import sys

TOLERANCE = 8
FAINT = 32


def pictures(dump):
    numbers = [int(n) for n in dump.split("=", 1)[1].replace(",", " ").split()]
    found = {}
    at = 0
    while at + 2 <= len(numbers):
        width, height = numbers[at], numbers[at + 1]
        found[(width, height)] = numbers[at + 2 : at + 2 + width * height]
        at += 2 + width * height
    return found


def main():
    dump_path, rgba_path, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(dump_path, encoding="ascii") as dump:
        offered = pictures(dump.read())
    with open(rgba_path, "rb") as raw:
        expected = raw.read()
    picture = offered.get((size, size))
    if picture is None:
        print(f"window_icon_matches: no {size}x{size} picture among {sorted(offered)}")
        return 1
    differing = 0
    for i, argb in enumerate(picture):
        r, g, b, a = expected[4 * i : 4 * i + 4]
        got = ((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF)
        if abs(got[3] - a) > TOLERANCE:
            differing += 1
        elif a > FAINT and max(abs(got[c] - (r, g, b)[c]) for c in range(3)) > TOLERANCE:
            differing += 1
    print(f"window_icon_matches: {differing} of {size * size} pixels differ")
    return 0 if differing == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
