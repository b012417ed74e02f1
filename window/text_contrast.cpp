#include "window/text_contrast.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace coincidenze {

namespace {

struct Hsl {
    double hue = 0.0;  // degrees, 0 up to 360
    double saturation = 0.0;
    double lightness = 0.0;
};

[[nodiscard]] double channel(Rgb colour, unsigned shift) {
    return static_cast<double>((colour >> shift) & 0xFFU) / 255.0;
}

[[nodiscard]] double linear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

[[nodiscard]] Hsl to_hsl(Rgb colour) {
    const double r = channel(colour, 16);
    const double g = channel(colour, 8);
    const double b = channel(colour, 0);
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    Hsl hsl;
    hsl.lightness = (high + low) / 2.0;
    const double spread = high - low;
    if (spread == 0.0) {
        return hsl;
    }
    hsl.saturation = spread / (1.0 - std::abs(2.0 * hsl.lightness - 1.0));
    double sector = 0.0;
    if (high == r) {
        sector = std::fmod((g - b) / spread + 6.0, 6.0);
    } else if (high == g) {
        sector = (b - r) / spread + 2.0;
    } else {
        sector = (r - g) / spread + 4.0;
    }
    hsl.hue = sector * 60.0;
    return hsl;
}

[[nodiscard]] Rgb to_rgb(const Hsl& hsl) {
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double sector = hsl.hue / 60.0;
    const double second = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    std::array<double, 3> rgb{};
    switch (static_cast<int>(sector) % 6) {
        case 0:
            rgb = {chroma, second, 0.0};
            break;
        case 1:
            rgb = {second, chroma, 0.0};
            break;
        case 2:
            rgb = {0.0, chroma, second};
            break;
        case 3:
            rgb = {0.0, second, chroma};
            break;
        case 4:
            rgb = {second, 0.0, chroma};
            break;
        default:
            rgb = {chroma, 0.0, second};
            break;
    }
    const double offset = hsl.lightness - chroma / 2.0;
    Rgb colour = 0;
    for (const double value : rgb) {
        const long byte = std::lround(std::clamp(value + offset, 0.0, 1.0) * 255.0);
        colour = (colour << 8U) | static_cast<Rgb>(byte);
    }
    return colour;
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
    Hsl hsl = to_hsl(designed);
    double dim = hsl.lightness;
    double bright = 1.0;
    for (int step = 0; step < 40; ++step) {
        hsl.lightness = (dim + bright) / 2.0;
        if (contrast_ratio(to_rgb(hsl), background) >= minimum_text_contrast) {
            bright = hsl.lightness;
        } else {
            dim = hsl.lightness;
        }
    }
    hsl.lightness = bright;
    return to_rgb(hsl);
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
