"""WCAG 2 contrast of CSS colours, for the browser tests."""

import re


def parse_rgb(css):
    """(r, g, b) of a computed colour, 'rgb(r, g, b)' or 'rgba(r, g, b, a)'."""
    match = re.fullmatch(r"rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)", css.strip())
    if match is None:
        raise ValueError(f"not a computed colour: {css!r}")
    if match.group(4) is not None and float(match.group(4)) != 1.0:
        raise ValueError(f"translucent colour: {css!r}")
    return tuple(int(match.group(i)) for i in (1, 2, 3))


def luminance(rgb):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    a, b = sorted((luminance(first), luminance(second)), reverse=True)
    return (a + 0.05) / (b + 0.05)
