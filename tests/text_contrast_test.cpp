#include "layout/text_contrast.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/support/case_name.hpp"
#include "tests/support/colour.hpp"

namespace coincidenze {
namespace {

using testing_support::hsl_lightness;
using testing_support::hue_degrees;

constexpr Rgb white = 0xFFFFFF;
constexpr Rgb black = 0x000000;
constexpr Rgb blue = 0x0000FF;
constexpr Rgb orange = 0xFF8000;
constexpr Rgb cyan = 0x00FFFF;
// The window backgrounds of Qt's Fusion style and of Adwaita-Dark.
constexpr Rgb fusion_light = 0xEFEFEF;
constexpr Rgb adwaita_dark = 0x353535;

TEST(Contrast, KnownWcagValues) {
    EXPECT_DOUBLE_EQ(relative_luminance(white), 1.0);
    EXPECT_DOUBLE_EQ(relative_luminance(black), 0.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(blue, blue), 1.0);
    // The usual reference pair: #767676 is the lightest grey that reads on
    // white, #777777 just misses.
    EXPECT_GE(contrast_ratio(0x767676, white), 4.5);
    EXPECT_LT(contrast_ratio(0x777777, white), 4.5);
    EXPECT_NEAR(contrast_ratio(blue, white), 8.59, 0.01);
}

TEST(Contrast, DarkBackgroundIsWhereWhiteReadsBetter) {
    EXPECT_TRUE(is_dark_background(black));
    EXPECT_TRUE(is_dark_background(adwaita_dark));
    EXPECT_FALSE(is_dark_background(white));
    EXPECT_FALSE(is_dark_background(fusion_light));
    // The crossing lies between these two greys.
    EXPECT_TRUE(is_dark_background(0x757575));
    EXPECT_FALSE(is_dark_background(0x767676));
}

// The definition itself, over every mix of channel values on either side of
// the shortcut for light backgrounds (every channel at least 0x80) and of
// the grey crossing.
TEST(Contrast, DarkBackgroundAgreesWithTheContrastsEverywhere) {
    constexpr std::array<Rgb, 9> levels{0x00, 0x40, 0x75, 0x76, 0x7F, 0x80, 0x81, 0xC0, 0xFF};
    for (const Rgb r : levels) {
        for (const Rgb g : levels) {
            for (const Rgb b : levels) {
                const Rgb background = (r << 16U) | (g << 8U) | b;
                EXPECT_EQ(is_dark_background(background),
                          contrast_ratio(white, background) > contrast_ratio(black, background))
                    << std::hex << background;
            }
        }
    }
}

struct HslCase {
    const char* name;
    Rgb colour;
    Hsl hsl;
};

class HslForm : public testing::TestWithParam<HslCase> {};

TEST_P(HslForm, MatchesTheDefinitionAndRoundTrips) {
    const HslCase& c = GetParam();
    const Hsl hsl = to_hsl(c.colour);
    EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-9);
    EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-9);
    EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-9);
    EXPECT_EQ(to_rgb(c.hsl), c.colour) << std::hex << to_rgb(c.hsl);
}

// The six corners of the colour wheel, the greys and the layout's own
// colours, worked out from HSL's definition.
INSTANTIATE_TEST_SUITE_P(
    Table, HslForm,
    testing::Values(
        HslCase{"Red", 0xFF0000, {0.0, 1.0, 0.5}}, HslCase{"Yellow", 0xFFFF00, {60.0, 1.0, 0.5}},
        HslCase{"Green", 0x00FF00, {120.0, 1.0, 0.5}}, HslCase{"Cyan", cyan, {180.0, 1.0, 0.5}},
        HslCase{"Blue", blue, {240.0, 1.0, 0.5}}, HslCase{"Magenta", 0xFF00FF, {300.0, 1.0, 0.5}},
        HslCase{"Black", black, {0.0, 0.0, 0.0}}, HslCase{"White", white, {0.0, 0.0, 1.0}},
        HslCase{"MidGrey", 0x808080, {0.0, 0.0, 128.0 / 255.0}},
        HslCase{"Orange", orange, {60.0 * 128.0 / 255.0, 1.0, 0.5}},
        HslCase{"DarkRed", 0x800000, {0.0, 1.0, 64.0 / 255.0}},
        // A pale, partly saturated colour: chroma 0.4 at lightness 0.7.
        HslCase{"PaleViolet", 0x9966CC, {270.0, 0.5, 0.6}}),
    testing_support::CaseName{});

// Colours across the whole cube (every third level of each channel, both
// ends included) come back from their HSL form, and the form agrees with the
// support's own arithmetic for hue and lightness.
TEST(HslForm, ColoursRoundTrip) {
    for (Rgb r = 0; r <= 0xFF; r += 3) {
        for (Rgb g = 0; g <= 0xFF; g += 3) {
            for (Rgb b = 0; b <= 0xFF; b += 3) {
                const Rgb colour = (r << 16U) | (g << 8U) | b;
                const Hsl hsl = to_hsl(colour);
                ASSERT_EQ(to_rgb(hsl), colour) << std::hex << colour;
                ASSERT_NEAR(hsl.lightness, hsl_lightness(colour), 1e-12) << std::hex << colour;
                if (hsl.saturation > 0.0) {
                    const double turned = std::abs(hsl.hue - hue_degrees(colour));
                    ASSERT_LE(std::min(turned, 360.0 - turned), 2.0) << std::hex << colour;
                }
            }
        }
    }
}

struct ColourCase {
    const char* name;
    Rgb designed;
    Rgb background;
    bool changes;
};

class ReadableColour : public testing::TestWithParam<ColourCase> {};

TEST_P(ReadableColour, KeepsOrLightensToTheLeastContrast) {
    const ColourCase& c = GetParam();
    const Rgb shown = readable_text_colour(c.designed, c.background);
    if (!c.changes) {
        EXPECT_EQ(shown, c.designed);
        return;
    }
    EXPECT_NE(shown, c.designed);
    const double contrast = contrast_ratio(shown, c.background);
    EXPECT_GE(contrast, minimum_text_contrast);
    // The least lightness that reads, not simply white.
    EXPECT_LT(contrast, minimum_text_contrast + 0.25);
    EXPECT_GT(hsl_lightness(shown), hsl_lightness(c.designed));
    const double designed_hue = hue_degrees(c.designed);
    const double turned = std::abs(hue_degrees(shown) - designed_hue);
    EXPECT_LE(std::min(turned, 360.0 - turned), 2.0) << std::hex << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadableColour,
    testing::Values(
        // On a light window the designed colours stay, even those that read
        // poorly there: that is how the window was designed.
        ColourCase{.name = "BlueOnFusionLight",
                   .designed = blue,
                   .background = fusion_light,
                   .changes = false},
        ColourCase{
            .name = "OrangeOnWhite", .designed = orange, .background = white, .changes = false},
        ColourCase{.name = "CyanOnFusionLight",
                   .designed = cyan,
                   .background = fusion_light,
                   .changes = false},
        ColourCase{.name = "BlueOnGreyJustLight",
                   .designed = blue,
                   .background = 0x767676,
                   .changes = false},
        // On a dark window a colour that already reads stays.
        ColourCase{.name = "OrangeOnAdwaitaDark",
                   .designed = orange,
                   .background = adwaita_dark,
                   .changes = false},
        ColourCase{.name = "CyanOnBlack", .designed = cyan, .background = black, .changes = false},
        // The others lighten, hue kept.
        ColourCase{.name = "BlueOnAdwaitaDark",
                   .designed = blue,
                   .background = adwaita_dark,
                   .changes = true},
        ColourCase{.name = "BlueOnBlack", .designed = blue, .background = black, .changes = true},
        ColourCase{.name = "BlueOnGreyJustDark",
                   .designed = blue,
                   .background = 0x757575,
                   .changes = true},
        ColourCase{.name = "DarkRedOnNearBlack",
                   .designed = 0x800000,
                   .background = 0x1E1E1E,
                   .changes = true},
        ColourCase{.name = "OrangeOnMidDarkGrey",
                   .designed = orange,
                   .background = 0x5A5A5A,
                   .changes = true},
        ColourCase{.name = "GreyOnDarkGrey",
                   .designed = 0x404040,
                   .background = 0x202020,
                   .changes = true}),
    testing_support::CaseName{});

// Every dark grey, every designed colour of the layout and a few others:
// the result always reads.
TEST(ReadableColourSweep, EveryDarkGreyBackgroundReads) {
    for (const Rgb designed : {blue, orange, cyan, Rgb{0xFF0000}, Rgb{0x008000}, Rgb{0x000000}}) {
        for (Rgb level = 0; level <= 0xFF; ++level) {
            const Rgb background = level * 0x010101U;
            if (!is_dark_background(background)) {
                break;
            }
            const Rgb shown = readable_text_colour(designed, background);
            ASSERT_GE(contrast_ratio(shown, background), minimum_text_contrast)
                << std::hex << designed << " on " << background << " gave " << shown;
        }
    }
}

// Windows' contrast themes (text on window, as each sets them) and themes
// a user may have mixed badly: the theme's text colour wherever it reads,
// black or white wherever it does not.
struct HighContrastCase {
    const char* name;
    Rgb window_text;
    Rgb background;
    Rgb shown;
};

class HighContrastColour : public testing::TestWithParam<HighContrastCase> {};

TEST_P(HighContrastColour, ThemeTextUnlessItDoesNotRead) {
    const HighContrastCase& c = GetParam();
    const Rgb shown = high_contrast_text_colour(c.window_text, c.background);
    EXPECT_EQ(shown, c.shown) << std::hex << shown;
    EXPECT_GE(contrast_ratio(shown, c.background), minimum_text_contrast);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HighContrastColour,
    testing::Values(HighContrastCase{.name = "WhiteThemeBlackText",
                                     .window_text = black,
                                     .background = white,
                                     .shown = black},
                    HighContrastCase{.name = "BlackThemeWhiteText",
                                     .window_text = white,
                                     .background = black,
                                     .shown = white},
                    // Windows 11's "Desert" and "Aquatic" themes.
                    HighContrastCase{.name = "DesertTheme",
                                     .window_text = 0x3D3D3D,
                                     .background = 0xFFFAEF,
                                     .shown = 0x3D3D3D},
                    HighContrastCase{.name = "AquaticTheme",
                                     .window_text = 0xFFFFFF,
                                     .background = 0x202020,
                                     .shown = 0xFFFFFF},
                    // The designed cyan would read at 1.25:1 on white.
                    HighContrastCase{.name = "CyanTextOnWhite",
                                     .window_text = cyan,
                                     .background = white,
                                     .shown = black},
                    HighContrastCase{.name = "DarkBlueTextOnBlack",
                                     .window_text = 0x000080,
                                     .background = black,
                                     .shown = white},
                    // Grey on a mid grey: neither reads at 4.5:1 with the other.
                    HighContrastCase{.name = "GreyOnMidGrey",
                                     .window_text = 0x808080,
                                     .background = 0x767676,
                                     .shown = black},
                    HighContrastCase{.name = "GreyOnDarkerMidGrey",
                                     .window_text = 0x808080,
                                     .background = 0x757575,
                                     .shown = white}),
    testing_support::CaseName{});

// Whatever the theme's two colours, what is shown reads.
TEST(HighContrastColourSweep, EveryGreyPairReads) {
    for (Rgb text = 0; text <= 0xFF; text += 0x11) {
        for (Rgb level = 0; level <= 0xFF; ++level) {
            const Rgb background = level * 0x010101U;
            const Rgb shown = high_contrast_text_colour(text * 0x010101U, background);
            ASSERT_GE(contrast_ratio(shown, background), minimum_text_contrast)
                << std::hex << text << " on " << background << " gave " << shown;
        }
    }
}

}  // namespace
}  // namespace coincidenze
