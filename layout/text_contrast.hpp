#pragma once

#include <cstdint>

// The rule that keeps the layout's fixed text colours legible on any window
// background, for the window and the page alike: plain RGB in and out, no
// toolkit.
namespace coincidenze {

// An RGB colour, 0xRRGGBB.
using Rgb = std::uint32_t;

// WCAG 2's least contrast for body text.
inline constexpr double minimum_text_contrast = 4.5;

// WCAG 2 relative luminance, 0 for black to 1 for white.
[[nodiscard]] double relative_luminance(Rgb colour);

// WCAG 2 contrast ratio, 1 (equal luminance) to 21 (black on white).
[[nodiscard]] double contrast_ratio(Rgb first, Rgb second);

// A colour in HSL terms: hue in degrees, 0 up to 360; saturation and
// lightness 0 to 1.
struct Hsl {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};

// The HSL form of `colour`; a grey has hue and saturation 0.
[[nodiscard]] Hsl to_hsl(Rgb colour);

// The RGB colour nearest to `colour`, each channel rounded to the nearest of
// its 256 levels.
[[nodiscard]] Rgb to_rgb(const Hsl& colour);

// A background is dark when white text would stand out on it more than
// black text: below a luminance of about 0.18.
[[nodiscard]] bool is_dark_background(Rgb background);

// The colour to draw a label's fixed `designed` text colour in. The colours
// were chosen for a light window, so on a light background they stay as
// they are. On a dark one, a colour that reaches the least contrast stays
// as well; any other keeps its hue and saturation and takes the smallest
// lightness (HSL) that reaches it, which always exists since white does.
[[nodiscard]] Rgb readable_text_colour(Rgb designed, Rgb background);

// The colour for every fixed-colour label while the desktop is in a
// high-contrast mode, whose user has chosen the text and window colours:
// the theme's `window_text`, which its designers made to read on its
// window; should it read below the least contrast on `background` after
// all, black or white, whichever reads better (one of them always reaches
// the least contrast).
[[nodiscard]] Rgb high_contrast_text_colour(Rgb window_text, Rgb background);

}  // namespace coincidenze
