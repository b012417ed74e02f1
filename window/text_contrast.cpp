#include "window/text_contrast.hpp"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace coincidenze {

namespace {

[[nodiscard]] double channel(Rgb colour, unsigned shift) {
    return static_cast<double>((colour >> shift) & 0xFFU) / 255.0;
}

[[nodiscard]] double linear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(Rgb colour) {
    return 0.2126 * linear(channel(colour, 16)) + 0.7152 * linear(channel(colour, 8)) +
           0.0722 * linear(channel(colour, 0));
}

double contrast_ratio(Rgb first, Rgb second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool is_dark_background(Rgb background) {
    // Luminance is a weighted mean of the channels' linear values, so a
    // background with no channel below 0x80 is at least as light as grey
    // #808080 (luminance 0.22), past the crossing (0.18). The usual light
    // window is settled here, and a program that never shows a dark one
    // never loads the power function's code and tables.
    constexpr Rgb half = 0x80;
    if (((background >> 16U) & 0xFFU) >= half && ((background >> 8U) & 0xFFU) >= half &&
        (background & 0xFFU) >= half) {
        return false;
    }
    constexpr Rgb white = 0xFFFFFF;
    constexpr Rgb black = 0x000000;
    return contrast_ratio(white, background) > contrast_ratio(black, background);
}

Rgb readable_text_colour(Rgb designed, Rgb background) {
    if (!is_dark_background(background) ||
        contrast_ratio(designed, background) >= minimum_text_contrast) {
        return designed;
    }
    // Each channel grows with the lightness for a fixed hue and saturation,
    // and so does the luminance of the rounded colour: halving finds the
    // least lightness that reads.
    const QColor hsl = QColor::fromRgb(designed).toHsl();
    const auto with_lightness = [&hsl](float lightness) {
        return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).rgb() & 0xFFFFFFU;
    };
    float dim = hsl.lightnessF();
    float bright = 1.0F;
    for (int step = 0; step < 40; ++step) {
        const float middle = (dim + bright) / 2.0F;
        if (contrast_ratio(with_lightness(middle), background) >= minimum_text_contrast) {
            bright = middle;
        } else {
            dim = middle;
        }
    }
    return with_lightness(bright);
}

Rgb high_contrast_text_colour(Rgb window_text, Rgb background) {
    if (contrast_ratio(window_text, background) >= minimum_text_contrast) {
        return window_text;
    }
    constexpr Rgb white = 0xFFFFFF;
    constexpr Rgb black = 0x000000;
    return is_dark_background(background) ? white : black;
}

}  // namespace coincidenze
