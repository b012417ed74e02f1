#include "layout/text_contrast.hpp"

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

// One channel, 0 to 1, of the colour of hue `hue` with the given chroma
// limits: the usual piecewise-linear HSL curve, `shift` turning the hue to
// the channel's (120 degrees for red, 0 for green, -120 for blue).
[[nodiscard]] double hsl_channel(double hue, double low, double high, double shift) {
    const double h = std::fmod(hue + shift + 360.0, 360.0);
    if (h < 60.0) {
        return low + (high - low) * h / 60.0;
    }
    if (h < 180.0) {
        return high;
    }
    if (h < 240.0) {
        return low + (high - low) * (240.0 - h) / 60.0;
    }
    return low;
}

[[nodiscard]] Rgb level(double value) {
    return static_cast<Rgb>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

Hsl to_hsl(Rgb colour) {
    const double r = channel(colour, 16);
    const double g = channel(colour, 8);
    const double b = channel(colour, 0);
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double chroma = high - low;
    Hsl hsl;
    hsl.lightness = (high + low) / 2.0;
    if (chroma == 0.0) {
        return hsl;
    }
    hsl.saturation = chroma / (1.0 - std::abs(2.0 * hsl.lightness - 1.0));
    double sector = 0.0;
    if (high == r) {
        sector = std::fmod((g - b) / chroma + 6.0, 6.0);
    } else if (high == g) {
        sector = (b - r) / chroma + 2.0;
    } else {
        sector = (r - g) / chroma + 4.0;
    }
    hsl.hue = sector * 60.0;
    return hsl;
}

Rgb to_rgb(const Hsl& colour) {
    const double chroma = (1.0 - std::abs(2.0 * colour.lightness - 1.0)) * colour.saturation;
    const double low = colour.lightness - chroma / 2.0;
    const double high = low + chroma;
    return (level(hsl_channel(colour.hue, low, high, 120.0)) << 16U) |
           (level(hsl_channel(colour.hue, low, high, 0.0)) << 8U) |
           level(hsl_channel(colour.hue, low, high, -120.0));
}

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
    const Hsl hsl = to_hsl(designed);
    const auto with_lightness = [&hsl](double lightness) {
        return to_rgb({.hue = hsl.hue, .saturation = hsl.saturation, .lightness = lightness});
    };
    double dim = hsl.lightness;
    double bright = 1.0;
    for (int step = 0; step < 40; ++step) {
        const double middle = (dim + bright) / 2.0;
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
