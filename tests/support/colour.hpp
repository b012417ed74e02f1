#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout/text_contrast.hpp"

namespace coincidenze::testing_support {

// Worked out from the channel differences, not through HSL as the colour
// rule is, so that the tests check the rule against arithmetic of their own.

[[nodiscard]] inline double channel_value(Rgb colour, unsigned shift) {
    return static_cast<double>((colour >> shift) & 0xFFU);
}

// Hue as an angle on the colour wheel, 0 up to 360; unchanged when a colour
// only grows lighter at the same saturation.
[[nodiscard]] inline double hue_degrees(Rgb colour) {
    const double r = channel_value(colour, 16);
    const double g = channel_value(colour, 8);
    const double b = channel_value(colour, 0);
    const double angle = std::atan2(std::sqrt(3.0) * (g - b), 2.0 * r - g - b);
    return std::fmod(angle * 180.0 / std::numbers::pi + 360.0, 360.0);
}

// HSL lightness, 0 for black to 1 for white.
[[nodiscard]] inline double hsl_lightness(Rgb colour) {
    const double r = channel_value(colour, 16);
    const double g = channel_value(colour, 8);
    const double b = channel_value(colour, 0);
    return (std::max({r, g, b}) + std::min({r, g, b})) / 510.0;
}

}  // namespace coincidenze::testing_support
