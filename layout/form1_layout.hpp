#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/entry_reading.hpp"
#include "analysis/input_word.hpp"
#include "analysis/word_analysis.hpp"
#include "layout/text_contrast.hpp"

namespace coincidenze {

// Window geometry is designed in twips; 15 twips are one pixel at 96 dpi.
inline constexpr int twips_per_pixel_at_96_dpi = 15;

// Twips to device-independent pixels, rounded to the nearest pixel. Qt's
// high-DPI scaling maps those to device pixels, so this is the only place
// that knows about twips.
[[nodiscard]] constexpr int twips_to_pixels(int twips) {
    return (twips + twips_per_pixel_at_96_dpi / 2) / twips_per_pixel_at_96_dpi;
}

enum class ControlKind { OptionButton, TextBox, Label };

// Auto-size applies to labels only: an auto-sized label fits its one line of
// text, a fixed one keeps its box and wraps at blanks.
enum class AutoSize { NotALabel, Fixed, FitsText };

struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct LabelFont {
    double points = 0.0;
    bool bold = false;
};

// Every label font asks for this family where it is installed. Elsewhere
// the labels ask for the package's own font (fonts-dejavu-core), which is
// what the font matcher's sans-serif fallback picks for the missing family
// on a stock Debian system; naming it spares that fallback's fontconfig
// query at start-up. Where neither is installed, the sans-serif style hint
// lets the font matcher pick the nearest sans-serif. On Windows, which has
// it only as a bitmap font, the labels ask for its TrueType successor.
inline constexpr std::string_view label_font_family = "MS Sans Serif";
inline constexpr std::string_view stand_in_label_font_family = "DejaVu Sans";

// Labels ask for a size and weight; the family is label_font_family.
[[nodiscard]] constexpr LabelFont bold(double points) {
    return {.points = points, .bold = true};
}
[[nodiscard]] constexpr LabelFont regular(double points) {
    return {.points = points, .bold = false};
}

// Which of a click cycle's three captions a label shows, if any.
enum class Caption { None, Count, Row, Input };

// One control of the window. A row names only what is particular to it: the
// defaults are an empty text, the platform's window-text colour and default
// font, no screen-reader description, no caption and no length limit.
struct ControlRow {
    std::string_view name;  // also the widget's object name
    ControlKind kind = ControlKind::Label;
    std::string_view text = "";  // UTF-8 text at start
    TwipsBox box;                // for auto-sized labels, the box of the empty label
    std::optional<Rgb> colour = std::nullopt;
    std::optional<LabelFont> font = std::nullopt;
    AutoSize auto_size = AutoSize::NotALabel;
    int tab_index = 0;
    // What a screen reader adds to the name, for abbreviated captions.
    std::string_view accessible_description = "";
    // For a label, the cycle's caption it shows.
    Caption caption = Caption::None;
    // For a text box, the most characters (UTF-16 units) it holds.
    int max_length = 0;
    // For an option button, the input mode it chooses.
    std::optional<InputMode> mode = std::nullopt;
};

inline constexpr Rgb orange = 0xFF8000;
inline constexpr Rgb blue = 0x0000FF;
inline constexpr Rgb cyan = 0x00FFFF;

// The window's client area when it is not maximised.
inline constexpr TwipsBox form1_restored_client{.left = 0, .top = 0, .width = 4740, .height = 3195};

inline constexpr std::string_view form1_title = "Form1";

// The title names nothing, so the window tells assistive technology what the
// program is and how it is used; screen readers read it when the window opens.
inline constexpr std::string_view form1_accessible_description =
    "Correlazione di matrice: ogni clic su un punto vuoto della finestra, o il tasto Invio, "
    "prende un numero Y, casuale con Cas. o scritto in Y (manuale) con Man., e ne mostra le "
    "sedici cifre binarie, il numero delle coincidenze tra le cifre speculari e il numero "
    "stesso.";

// What the two option buttons choose, for screen readers.
inline constexpr std::string_view mode_group_purpose = "Origine del numero Y";

// The controls in the order the window holds them; later rows stack above
// earlier ones where boxes touch. Boxes are {left, top, width, height}.
inline constexpr std::array form1_controls{
    ControlRow{.name = "Option1",
               .kind = ControlKind::OptionButton,
               .text = "Cas.",
               .box = {9840, 6600, 735, 375},
               .tab_index = 9,
               .accessible_description =
                   "Modalit\u00e0 casuale: ogni clic estrae una parola pseudocasuale",
               .mode = InputMode::Random},
    ControlRow{.name = "Option2",
               .kind = ControlKind::OptionButton,
               .text = "Man.",
               .box = {9840, 6120, 735, 375},
               .tab_index = 8,
               .accessible_description =
                   "Modalit\u00e0 manuale: ogni clic usa il numero scritto in Y (manuale)",
               .mode = InputMode::Manual},
    ControlRow{.name = "Text1",
               .kind = ControlKind::TextBox,
               .box = {9840, 5520, 855, 375},
               .tab_index = 1,
               .accessible_description = "Numero intero da 0 a 65535 per la modalit\u00e0 manuale",
               .max_length = entry_length_limit},
    ControlRow{.name = "Label21",
               .text = "n\u00b0 coincidenze =",
               .box = {1560, 3360, 3465, 360},
               .font = bold(13.5),
               .auto_size = AutoSize::Fixed,
               .tab_index = 10,
               .caption = Caption::Count},
    ControlRow{.name = "Label15",
               .text = "Y (manuale)",
               .box = {9720, 5160, 1215, 375},
               .colour = orange,
               .font = bold(8.25),
               .auto_size = AutoSize::Fixed,
               .tab_index = 7},
    ControlRow{.name = "Label14",
               .text = "CORRELAZIONE DI MATRICE          Relazione tra segnali d'ingresso e numero "
                       "delle coincidenze",
               .box = {10200, 240, 5055, 1320},
               .colour = blue,
               .font = bold(13.5),
               .auto_size = AutoSize::Fixed,
               .tab_index = 6},
    ControlRow{.name = "Label5",
               .box = {720, 4320, 105, 360},
               .colour = cyan,
               .font = bold(13.5),
               .auto_size = AutoSize::FitsText,
               .tab_index = 5},
    // The input line shows its prefix from the start, before any number.
    ControlRow{.name = "Label4",
               .text = input_prefix,
               .box = {720, 4680, 105, 360},
               .colour = orange,
               .font = bold(13.5),
               .auto_size = AutoSize::FitsText,
               .tab_index = 4,
               .caption = Caption::Input},
    ControlRow{.name = "Label3",
               .box = {720, 1560, 75, 360},
               .colour = blue,
               .font = regular(13.5),
               .auto_size = AutoSize::FitsText,
               .tab_index = 3},
    ControlRow{.name = "Label2",
               .text = "Sequenza casuale d'uscita lim. idrofonici",
               .box = {840, 1560, 4890, 300},
               .font = bold(12.0),
               .auto_size = AutoSize::FitsText,
               .tab_index = 2},
    ControlRow{.name = "Label1",
               .box = {720, 2160, 105, 360},
               .font = bold(13.5),
               .auto_size = AutoSize::FitsText,
               .tab_index = 0,
               .caption = Caption::Row},
};

// A label always says whether it fits its text and always names its font;
// option buttons and the text box do neither.
[[nodiscard]] consteval bool kinds_agree_with_auto_size_and_font() {
    for (const ControlRow& row : form1_controls) {
        const bool label = row.kind == ControlKind::Label;
        if (label == (row.auto_size == AutoSize::NotALabel) || label != row.font.has_value()) {
            return false;
        }
    }
    return true;
}
static_assert(kinds_agree_with_auto_size_and_font());

// The row of `name` in form1_controls; a name not in the table fails to
// compile where it is used in a constant expression.
[[nodiscard]] consteval std::size_t form1_control_index(std::string_view name) {
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        if (form1_controls[i].name == name) {
            return i;
        }
    }
    throw "no such control";
}

// The one row `matches` picks, of `kind`; none, two or one of another kind
// fail to compile where it is used in a constant expression.
template <class Matches>
[[nodiscard]] consteval std::size_t form1_unique_row(Matches matches, ControlKind kind) {
    std::size_t found = form1_controls.size();
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        if (matches(form1_controls[i])) {
            if (found != form1_controls.size() || form1_controls[i].kind != kind) {
                throw "two rows match, or one of another kind";
            }
            found = i;
        }
    }
    if (found == form1_controls.size()) {
        throw "no row matches";
    }
    return found;
}

// The row of the label that shows `caption`; each caption has exactly one.
[[nodiscard]] consteval std::size_t form1_caption_index(Caption caption) {
    return form1_unique_row([caption](const ControlRow& row) { return row.caption == caption; },
                            ControlKind::Label);
}

// The rows of the three captions a cycle writes, in the order it writes them.
inline constexpr std::size_t count_caption_row = form1_caption_index(Caption::Count);
inline constexpr std::size_t row_caption_row = form1_caption_index(Caption::Row);
inline constexpr std::size_t input_caption_row = form1_caption_index(Caption::Input);

// The name of the control `name`, for a front end that spells it: a name
// not in the table fails to compile, so a rename in the table reaches every
// use or none builds.
[[nodiscard]] consteval std::string_view form1_control_name(std::string_view name) {
    return form1_controls[form1_control_index(name)].name;
}

// The row of the option button that chooses `mode`; each mode has exactly
// one.
[[nodiscard]] consteval std::size_t form1_option_index(InputMode mode) {
    return form1_unique_row([mode](const ControlRow& row) { return row.mode == mode; },
                            ControlKind::OptionButton);
}
inline constexpr std::size_t random_option_row = form1_option_index(InputMode::Random);
inline constexpr std::size_t manual_option_row = form1_option_index(InputMode::Manual);

// Only the text box has a length limit, the core's; only option buttons
// choose a mode.
[[nodiscard]] consteval bool limits_and_modes_agree_with_kinds() {
    for (const ControlRow& row : form1_controls) {
        const bool text_box = row.kind == ControlKind::TextBox;
        if (row.max_length != (text_box ? entry_length_limit : 0) ||
            (row.kind == ControlKind::OptionButton) != row.mode.has_value()) {
            return false;
        }
    }
    return true;
}
static_assert(limits_and_modes_agree_with_kinds());

// The window creates its controls in tab-index order, so the indices must
// number the rows 0 ... n-1, each once.
[[nodiscard]] consteval bool tab_indices_are_a_permutation() {
    std::array<bool, form1_controls.size()> seen{};
    for (const ControlRow& item : form1_controls) {
        if (item.tab_index < 0 || static_cast<std::size_t>(item.tab_index) >= seen.size() ||
            seen.at(static_cast<std::size_t>(item.tab_index))) {
            return false;
        }
        seen.at(static_cast<std::size_t>(item.tab_index)) = true;
    }
    return true;
}
static_assert(tab_indices_are_a_permutation());

// The arrangement of a screen narrower than the window (the page's, on a
// phone): one column of the controls in reading order, then the two option
// buttons side by side. Its figures are CSS pixels, not twips: the window
// never takes it. Where it applies is no figure of its own but the table's
// extent (the window's size), widened by a classic scrollbar where the
// window is taller than the screen.
struct ColumnArrangement {
    // Between two controls of the column, and round the column.
    int gap_px = 0;
    int padding_top_bottom_px = 0;
    int padding_left_right_px = 0;
    // Between the option buttons' rows where they wrap, and beside each
    // other; above their group.
    int option_row_gap_px = 0;
    int option_gap_px = 0;
    int options_margin_top_px = 0;
    // The digit row's size in the column, at least the table's.
    double row_points = 0.0;
    // The widest lines of the two captions a cycle lengthens, in ems of
    // their size, as DejaVu Sans Bold draws them (the labels' stand-in
    // family, wider than the one they ask for) with a little to spare: a
    // byte of the row with its bar, the whole row, and the input line with
    // the widest Y. Where one and the column's padding do not fit the
    // screen, the caption may wrap, and it keeps two lines' room from the
    // start, so that a cycle moves nothing below it.
    double byte_line_em = 0.0;
    double row_line_em = 0.0;
    double input_line_em = 0.0;
    // The line height of a caption that keeps two lines' room, in ems.
    double two_line_height_em = 0.0;
    // The widest classic vertical scrollbar, Windows'.
    int classic_scrollbar_px = 0;
    // The narrowest screen the column is made for: a phone's.
    int narrowest_screen_px = 0;
};

// At 13.5 pt (18 px) a digit's ink is about 13 px high, too small to tell 0
// from 1 at a glance on a phone; at 15 pt it is over 14 px. The row's one
// line is about 22.05 em, a byte's about 11.2 em, the input line with
// 65535 about 27.15 em.
inline constexpr ColumnArrangement form1_column{.gap_px = 6,
                                                .padding_top_bottom_px = 8,
                                                .padding_left_right_px = 12,
                                                .option_row_gap_px = 8,
                                                .option_gap_px = 24,
                                                .options_margin_top_px = 4,
                                                .row_points = 15.0,
                                                .byte_line_em = 11.5,
                                                .row_line_em = 22.5,
                                                .input_line_em = 27.5,
                                                .two_line_height_em = 1.25,
                                                .classic_scrollbar_px = 17,
                                                .narrowest_screen_px = 320};

// CSS points to CSS pixels: 96 pixels and 72 points an inch.
inline constexpr double css_pixels_per_point = 96.0 / 72.0;

// How wide a screen must be for a line of `line_em` ems at `points` in the
// column: the line and the column's padding.
[[nodiscard]] constexpr double column_width_for(double line_em, double points) {
    return line_em * points * css_pixels_per_point + 2 * form1_column.padding_left_right_px;
}

// The row in the column is no smaller than the window's, and each of its
// bytes keeps to one line on the narrowest screen.
static_assert(form1_column.row_points >= form1_controls[row_caption_row].font.value().points);
static_assert(column_width_for(form1_column.byte_line_em, form1_column.row_points) <=
              form1_column.narrowest_screen_px);

}  // namespace coincidenze
