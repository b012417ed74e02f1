// Writes the page's index.html from the window's layout table, at build time.
// The page is the window: every control's text, box, font, colour, auto-size
// and place in the tab order come from form1_controls, through the same
// twips-to-pixels conversion the window uses, so nothing of the layout is
// copied by hand. Structure and look are plain HTML and CSS, inline, so the
// first paint waits for no other file; the module (form1_page.cpp) then
// attaches the behaviour.
//
// Usage: page_generator OUTPUT_HTML EVENTS_SCRIPT
// (EVENTS_SCRIPT: page_events.js, inlined into the head.)

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/form_events.hpp"
#include "layout/form1_layout.hpp"
#include "layout/text_contrast.hpp"
#include "web/page_ids.hpp"

// The Content-Security-Policy source of an inline script is the base64 of
// its text's SHA-256; the generator runs under node, whose crypto makes it.
// clang-format off
EM_JS(void, node_sha256_base64, (const char* text, int size, char* out, int out_size), {
    const digest = require("crypto")
                       .createHash("sha256")
                       .update(HEAPU8.subarray(text, text + size))
                       .digest("base64");
    stringToUTF8(digest, out, out_size);
});
// clang-format on

namespace coincidenze {

namespace {

// The page's own backgrounds and window-text colours. They are set
// explicitly, not left to the browser, so that the colour rule below works
// on the background that is actually painted. Dark is the background
// Chromium gives dark pages.
struct Scheme {
    Rgb background;
    Rgb text;
};
constexpr Scheme light_scheme{.background = 0xFFFFFF, .text = 0x000000};
constexpr Scheme dark_scheme{.background = 0x121212, .text = 0xFFFFFF};
// With more contrast asked for, the page takes the extremes.
constexpr Scheme light_more_contrast{.background = 0xFFFFFF, .text = 0x000000};
constexpr Scheme dark_more_contrast{.background = 0x000000, .text = 0xFFFFFF};

// The page's name: what its tab, the installed app and its Home Screen icon
// read. "Form1" names nothing and stays the desktop window's title.
constexpr std::string_view page_title = "Correlazione di matrice";

// What the program does, once and briefly, for a screen reader opening the
// page; the window's longer description would be read on every return to
// the page.
constexpr std::string_view page_summary =
    "Un clic su un punto vuoto, o Invio, prende un numero Y e conta le coincidenze tra le sue "
    "sedici cifre binarie speculari.";

// The option buttons and Text1 keep the browser's control size, in the
// labels' family. A text box must show the widest accepted entry, five
// digits, whole: a digit is about 1ch wide, plus the box's padding and
// border.
constexpr std::string_view text_box_least_width = "calc(5ch + 12px)";

// The smallest text iOS leaves unzoomed when a text box takes the focus.
constexpr std::string_view touch_text_box_font_size = "16px";

[[nodiscard]] std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

[[nodiscard]] std::string sha256_base64(const std::string& text) {
    // 32 bytes are 44 characters of base64, and the NUL.
    std::array<char, 45> digest{};
    node_sha256_base64(text.data(), static_cast<int>(text.size()), digest.data(),
                       static_cast<int>(digest.size()));
    return digest.data();
}

// A script as the page carries it: without its comment lines and its
// indentation, which only its readers need. (Its lines hold no string that
// starts with "//".)
[[nodiscard]] std::string inline_script(std::string_view source) {
    std::string out;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        if (!line.empty() && !line.starts_with("//")) {
            out.append(line).push_back('\n');
        }
    }
    return out;
}

[[nodiscard]] bool read_file(const char* path, std::string& contents) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        return false;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        contents.append(buffer.data(), got);
    }
    const bool complete = std::ferror(in) == 0;
    return std::fclose(in) == 0 && complete;
}

[[nodiscard]] std::string hex(Rgb colour) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "#%06X", static_cast<unsigned>(colour & 0xFFFFFFU));
    return buffer.data();
}

[[nodiscard]] std::string px(int twips) {
    return std::to_string(twips_to_pixels(twips)) + "px";
}

// A CSS length of `value` in `unit`, as short as it goes.
[[nodiscard]] std::string length(double value, std::string_view unit) {
    std::array<char, 24> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%g", value);
    return buffer.data() + std::string(unit);
}

// Points are CSS points (1/72 inch at 96 CSS pixels an inch): the size the
// window asks for at 96 dpi.
[[nodiscard]] std::string points(double value) {
    return length(value, "pt");
}

// The state the page opens in, the window's: the core's answer to opening.
[[nodiscard]] SetStart start_state() {
    return std::get<SetStart>(form_event(FormState{}, FormOpened{}).action);
}

[[nodiscard]] std::string font_family_list() {
    return "\"" + std::string(label_font_family) + "\",sans-serif";
}

// The rules that place and dress one control. The document is in reading
// order, not the table's, so the table's stacking (later rows above earlier
// ones) is kept by z-index.
[[nodiscard]] std::string control_rule(const ControlRow& row, std::size_t stacking) {
    const std::string selector =
        row.kind == ControlKind::OptionButton
            ? "#" + std::string(row.name) + std::string(page_ids::box_suffix)
            : "#" + std::string(row.name);
    std::string rule = selector + "{left:" + px(row.box.left) + ";top:" + px(row.box.top) +
                       ";z-index:" + std::to_string(stacking);
    switch (row.auto_size) {
        case AutoSize::FitsText:
            // Fits its one line and keeps its top-left corner; empty, it
            // keeps the box of the empty label.
            rule += ";min-width:" + px(row.box.width) + ";min-height:" + px(row.box.height) +
                    ";white-space:pre";
            break;
        case AutoSize::Fixed:
            // Keeps its box and wraps at blanks; blanks are kept, as the
            // window keeps the ten between the title's two parts.
            rule += ";width:" + px(row.box.width) + ";height:" + px(row.box.height) +
                    ";white-space:pre-wrap";
            break;
        case AutoSize::NotALabel:
            rule += ";height:" + px(row.box.height);
            if (row.kind == ControlKind::TextBox) {
                rule += ";width:max(" + px(row.box.width) + "," +
                        std::string(text_box_least_width) + ")";
            } else {
                // Grows rightwards when its caption needs more room.
                rule += ";min-width:" + px(row.box.width);
            }
            break;
    }
    if (row.font) {
        rule += ";font:" + std::string(row.font->bold ? "bold " : "") + points(row.font->points) +
                " " + font_family_list();
    }
    return rule + "}\n";
}

// One control in the narrow arrangement: in the document's flow, in
// reading order, as wide as its text or the column. Labels wrap at blanks;
// input controls keep the table's size, which is already a touch target.
[[nodiscard]] std::string narrow_control_rule(const ControlRow& row) {
    const std::string selector =
        row.kind == ControlKind::OptionButton
            ? "#" + std::string(row.name) + std::string(page_ids::box_suffix)
            : "#" + std::string(row.name);
    std::string rule = selector + "{position:static;max-width:100%";
    if (row.kind == ControlKind::Label) {
        rule += ";width:auto;height:auto;min-width:0;white-space:pre-wrap";
        // A label that never shows a text would only leave a hole.
        if (row.text.empty() && row.caption == Caption::None) {
            rule += ";min-height:0";
        }
    }
    return rule + "}\n";
}

// The fixed colours on one scheme: the desktop's rule, readable_text_colour,
// keeps them on a light background and lightens those that read below the
// least contrast on a dark one; with more contrast asked for, the desktop's
// high-contrast rule gives every fixed colour the window text's.
[[nodiscard]] std::string scheme_rules(const Scheme& scheme, bool more_contrast) {
    std::string rules =
        ":root{background:" + hex(scheme.background) + ";color:" + hex(scheme.text) + "}\n";
    for (const ControlRow& row : form1_controls) {
        if (row.colour) {
            const Rgb shown = more_contrast
                                  ? high_contrast_text_colour(scheme.text, scheme.background)
                                  : readable_text_colour(*row.colour, scheme.background);
            rules += "#" + std::string(row.name) + "{color:" + hex(shown) + "}\n";
        }
    }
    return rules;
}

// The layout's extent: the controls' boxes reach this far right and down.
[[nodiscard]] TwipsBox layout_extent() {
    int right = 0;
    int bottom = 0;
    for (const ControlRow& row : form1_controls) {
        right = std::max(right, row.box.left + row.box.width);
        bottom = std::max(bottom, row.box.top + row.box.height);
    }
    return {.left = 0, .top = 0, .width = right, .height = bottom};
}

// A caption of the column that a cycle may lengthen past its line keeps
// room for two lines from the start, where its widest line (`line_em`, in
// ems of its size) and the column's padding do not fit the viewport, so
// that the first cycle moves nothing below it.
[[nodiscard]] std::string two_line_room(const std::string& selector, double points,
                                        double line_em) {
    const auto widest = static_cast<int>(std::ceil(column_width_for(line_em, points)));
    return "@media (max-width:" + std::to_string(widest) + "px){" + selector +
           "{line-height:" + length(form1_column.two_line_height_em, "") +
           ";min-height:" + length(2 * form1_column.two_line_height_em, "em") + "}}\n";
}

// The arrangement of a viewport narrower than the window (form1_column):
// one column, in the document's order (title, captions, Y (manuale) and
// Text1, then the options side by side), so that what is seen first is
// what a screen reader and Tab meet first, and nothing needs sideways
// scrolling. Every text keeps at least its designed size, the digit row a
// larger one; the row takes two lines, a byte each, only where its one line
// would not fit. Nothing but the look changes, so a rotation or a resize
// across the breakpoint keeps every state.
[[nodiscard]] std::string narrow_rules(const TwipsBox& extent) {
    const ColumnArrangement& column = form1_column;
    // The window's width is a whole number of pixels; any narrower viewport,
    // fractional ones under zoom included, reflows. So does one a classic
    // vertical scrollbar would leave narrower than the window: one shorter
    // than the window, up to a scrollbar wider. (A media query cannot tell
    // an overlay scrollbar, which takes no room, from a classic one.)
    const int width = twips_to_pixels(extent.width);
    const int height = twips_to_pixels(extent.height);
    std::string css = "@media (max-width:" + std::to_string(width - 1) + ".98px),(max-width:" +
                      std::to_string(width + column.classic_scrollbar_px - 1) +
                      ".98px) and (max-height:" + std::to_string(height - 1) + ".98px){\n";
    css +=
        "main{min-width:0;min-height:0;display:flex;flex-direction:column;align-items:flex-start;"
        "gap:" +
        length(column.gap_px, "px") + ";padding:" + length(column.padding_top_bottom_px, "px") +
        " " + length(column.padding_left_right_px, "px") + ";box-sizing:border-box}\n";
    for (const ControlRow& row : form1_controls) {
        css += narrow_control_rule(row);
    }
    // The options share a row. The group's own box is no target: a tap
    // beside the options falls on the layout area, a blank point.
    css += "[role=radiogroup]{display:flex;flex-wrap:wrap;gap:" +
           length(column.option_row_gap_px, "px") + " " + length(column.option_gap_px, "px") +
           ";margin-top:" + length(column.options_margin_top_px, "px") +
           ";pointer-events:none}\n[role=radiogroup] .option{pointer-events:auto}\n";
    // The digit row's two bytes (form1_page.cpp writes each as a span) stay
    // whole: where the row's one line does not fit, it breaks after the
    // bar, and only there.
    const std::string row = "#" + std::string(form1_controls.at(row_caption_row).name);
    css += row + "{font-size:" + points(column.row_points) + "}\n";
    css += row + " span{display:inline-block}\n";
    css += "}\n";
    const ControlRow& input = form1_controls.at(input_caption_row);
    css += two_line_room(row, column.row_points, column.row_line_em);
    css += two_line_room("#" + std::string(input.name), input.font.value().points,
                         column.input_line_em);
    return css;
}

[[nodiscard]] std::string style_sheet() {
    const TwipsBox extent = layout_extent();
    std::string css;
    // Where the viewport holds the window, the page is the window: every
    // control at the table's place. A narrower one (a phone, a tablet, a
    // zoomed desktop) reflows into one column (narrow_rules). Texts are
    // never shrunk to fit. A double tap is two clicks, never a zoom;
    // pinching still zooms.
    // Every text asks for the labels' family, controls and the refusal
    // included, so that no engine falls back to a serif default; iOS and
    // Android do not enlarge texts of their own accord either, which would
    // burst the table's boxes.
    css +=
        ":root{color-scheme:light dark;touch-action:manipulation;"
        "-webkit-tap-highlight-color:transparent;-webkit-text-size-adjust:100%;"
        "text-size-adjust:100%;font-family:" +
        font_family_list() + "}\n";
    css += "input,button{font-family:" + font_family_list() + "}\n";
    // The body is as tall as the layout: a blank point below it is the page
    // itself, which is as blank.
    css += "body{margin:0}\n";
    css += "main{position:relative;min-width:" + px(extent.width) +
           ";min-height:" + px(extent.height) + ";user-select:none;-webkit-user-select:none}\n";
    css += ".label,.option,input{position:absolute;margin:0;box-sizing:border-box}\n";
    css += ".label{line-height:normal;user-select:text;-webkit-user-select:text;cursor:default}\n";
    css += ".option{display:flex;align-items:center;width:max-content;white-space:pre}\n";
    css += ".option input{position:static;margin:0 4px 0 0}\n";
    css += "input[type=text]{padding:1px 4px}\n";
    // On a touch screen Text1's text is large enough that iOS does not zoom
    // the page when the box takes the focus; the box keeps its height.
    css += "@media (any-pointer:coarse){#" + std::string(page_ids::text1) +
           "{font-size:" + std::string(touch_text_box_font_size) + "}}\n";
    css +=
        ".offscreen{position:absolute;left:0;top:0;width:1px;height:1px;overflow:hidden;"
        "clip-path:inset(50%);white-space:nowrap;pointer-events:none}\n";
    // The refusal's OK is a touch target of its own: the browsers' default
    // button is lower than 24 px.
    css +=
        "dialog{max-width:min(30em,90vw)}\ndialog h2{font-size:1.1em;margin-top:0}\n"
        "dialog button{min-width:4em;min-height:28px}\n";
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        css += control_rule(form1_controls.at(i), i + 1);
    }
    css += narrow_rules(extent);
    css += scheme_rules(light_scheme, false);
    css += "@media (prefers-color-scheme:dark){\n" + scheme_rules(dark_scheme, false) + "}\n";
    css += "@media (prefers-contrast:more){\n" + scheme_rules(light_more_contrast, true) + "}\n";
    css += "@media (prefers-contrast:more) and (prefers-color-scheme:dark){\n" +
           scheme_rules(dark_more_contrast, true) + "}\n";
    // Forced colours (Windows' high contrast) repaint everything in the
    // user's system colours: the captions take its window text, as on the
    // desktop in high-contrast mode.
    css += "@media (forced-colors:active){\n";
    for (const ControlRow& row : form1_controls) {
        if (row.colour) {
            css += "#" + std::string(row.name) + "{color:CanvasText}\n";
        }
    }
    css += "}\n";
    return css;
}

[[nodiscard]] std::string description_id(const ControlRow& row) {
    return std::string(row.name) + std::string(page_ids::description_suffix);
}

// One control's element. Labels are plain text that takes no focus and
// no click; the title label is the page's heading, and Text1's caption is
// its label, which names it as on the desktop.
[[nodiscard]] std::string control_element(const ControlRow& row) {
    const std::string name(row.name);
    const std::string described = row.accessible_description.empty()
                                      ? std::string()
                                      : " aria-describedby=\"" + description_id(row) + "\"";
    switch (row.kind) {
        case ControlKind::Label: {
            // The captions' start texts are the table's; the page opens in
            // the start state, and the module writes none over it.
            const std::string_view text = row.text;
            std::string tag = "div";
            std::string attributes;
            if (row.name == page_ids::title_label) {
                tag = "h1";
            } else if (row.name == page_ids::text1_caption) {
                tag = "label";
                attributes = " for=\"" + std::string(page_ids::text1) + "\"";
            }
            std::string html = "<" + tag + " class=\"label\" id=\"" + name + "\"" + attributes +
                               ">" + escaped(text) + "</" + tag + ">\n";
            if (row.name == page_ids::title_label) {
                html += "<p class=\"offscreen\" id=\"" + std::string(page_ids::summary) + "\">" +
                        escaped(page_summary) + "</p>\n";
            }
            return html;
        }
        case ControlKind::TextBox:
            return "<input type=\"text\" id=\"" + name + "\"" + described +
                   " inputmode=\"numeric\" autocomplete=\"off\" spellcheck=\"false\"" +
                   // One past the limit: the module refuses a longer edit
                   // whole, where the box alone would cut it silently.
                   " maxlength=\"" + std::to_string(entry_length_limit + 1) + "\" value=\"" +
                   escaped(row.text) + "\">\n";
        case ControlKind::OptionButton: {
            const bool selected_at_start = row.mode == start_state().mode;
            return "<label class=\"option\" id=\"" + name + std::string(page_ids::box_suffix) +
                   "\"><input type=\"radio\" name=\"" + std::string(page_ids::mode_group) +
                   "\" id=\"" + name + "\"" + described + (selected_at_start ? " checked" : "") +
                   ">" + escaped(row.text) + "</label>\n";
        }
    }
    return {};
}

// The document's order: the controls as a sighted reader meets them, top
// to bottom, then left to right (the title, the digit row, the count, Y,
// then Text1 and the options), which is what browse mode reads. Their places
// stay the table's.
[[nodiscard]] consteval std::array<std::size_t, form1_controls.size()> reading_order() {
    std::array<std::size_t, form1_controls.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        order.at(i) = i;
    }
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        const TwipsBox& first = form1_controls.at(a).box;
        const TwipsBox& second = form1_controls.at(b).box;
        return first.top != second.top ? first.top < second.top : first.left < second.left;
    });
    return order;
}

// Tab follows the document's order, so the reading order must meet the
// controls that take the focus in the window's tab order, and the option
// buttons one after the other, as one group.
[[nodiscard]] consteval bool reading_order_keeps_tab_order() {
    int last_tab_index = -1;
    bool options_seen = false;
    bool options_ended = false;
    for (const std::size_t i : reading_order()) {
        const ControlRow& row = form1_controls.at(i);
        if (row.kind == ControlKind::OptionButton) {
            if (options_ended) {
                return false;
            }
            options_seen = true;
        } else if (options_seen) {
            options_ended = true;
        }
        if (row.kind != ControlKind::Label) {
            if (row.tab_index < last_tab_index) {
                return false;
            }
            last_tab_index = row.tab_index;
        }
    }
    return true;
}
static_assert(reading_order_keeps_tab_order());

[[nodiscard]] std::string body() {
    std::string html = "<main id=\"" + std::string(page_ids::form) + "\">\n";
    bool group_open = false;
    for (const std::size_t i : reading_order()) {
        const ControlRow* row = &form1_controls.at(i);
        const bool option = row->kind == ControlKind::OptionButton;
        if (option && !group_open) {
            html +=
                "<div role=\"radiogroup\" aria-label=\"" + escaped(mode_group_purpose) + "\">\n";
            group_open = true;
        } else if (!option && group_open) {
            html += "</div>\n";
            group_open = false;
        }
        html += control_element(*row);
    }
    if (group_open) {
        html += "</div>\n";
    }
    html += "</main>\n<div hidden>\n";
    for (const ControlRow& row : form1_controls) {
        if (!row.accessible_description.empty()) {
            html += "<p id=\"" + description_id(row) + "\">" + escaped(row.accessible_description) +
                    "</p>\n";
        }
    }
    html += "</div>\n";
    // Each cycle's captions, once, for screen readers.
    for (const std::string_view id : {page_ids::announcer, page_ids::other_announcer}) {
        html += "<div id=\"" + std::string(id) + "\" class=\"offscreen\" role=\"status\"></div>\n";
    }
    // A refused entry: its title and message are the reading's. The focus
    // opens on OK, which carries both as its description: that is the one
    // thing every screen reader says of a dialog whose button takes the
    // focus (an alert role, or the dialog's own name and description, are
    // read again on top of it by some browsers and not at all by others).
    // Its form only closes it and is no region of its own.
    html += "<dialog id=\"" + std::string(page_ids::refusal) + "\"><h2 id=\"" +
            std::string(page_ids::refusal_title) + "\"></h2><p id=\"" +
            std::string(page_ids::refusal_message) +
            "\"></p><form method=\"dialog\" role=\"none\"><button autofocus "
            "aria-describedby=\"" +
            std::string(page_ids::refusal_title) + " " + std::string(page_ids::refusal_message) +
            "\">OK</button></form></dialog>\n";
    return html;
}

// A page that cannot start says so over its controls, which would do
// nothing: without scripts from <noscript>; without WebAssembly, or with a
// module that does not arrive or does not compile, from an alert the inline
// script shows and fills (page_events.js), which a screen reader reads out
// as its text arrives. Its style travels with it, apart from the page's
// sheet.
[[nodiscard]] std::string cannot_start_messages() {
    constexpr std::string_view look =
        " style=\"position:fixed;left:0;right:0;top:0;z-index:100;margin:0;padding:12px 16px;"
        "background:#FFFFE1;color:#000000;border-bottom:2px solid #000000;"
        "font-size:16px;line-height:1.4\"";
    std::string html = "<noscript><p role=\"alert\"";
    html += look;
    html +=
        ">Questa pagina funziona solo con JavaScript, che qui è disattivato. Attivalo per "
        "questo sito e ricarica la pagina, oppure aprila con un altro browser.</p></noscript>\n";
    // The alert is empty until shown: a screen reader reads what arrives
    // in it, and nothing is there to be found before.
    html += "<div id=\"" + std::string(page_ids::cannot_start) + "\" role=\"alert\" hidden";
    html += look;
    html += "></div>\n<p id=\"" + std::string(page_ids::cannot_start_text) + "\" hidden>";
    html +=
        "Questa pagina non riesce a partire in "
        "questo browser: il suo programma non è arrivato o il browser non sa eseguirlo "
        "(WebAssembly). Prova a ricaricarla; se non basta, aprila con un altro browser "
        "aggiornato.</p>\n";
    return html;
}

[[nodiscard]] std::string page(const std::string& events_script) {
    std::string html = "<!doctype html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n";
    // A phone's browser would shrink a page wider than its screen to fit
    // it, and the texts with it, past legibility: the page keeps its scale
    // and reflows to the screen's width instead. Zooming in stays free.
    html +=
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,minimum-scale=1\">\n";
    html +=
        "<meta name=\"description\" content=\"" + escaped(form1_accessible_description) + "\">\n";
    // Everything the page loads is its own. Scripts: its files, the one
    // inline script named by its hash, and the compilation of WebAssembly;
    // nothing is compiled from text.
    html +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; "
        "script-src 'self' 'sha256-" +
        sha256_base64(inline_script(events_script)) +
        "' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; "
        "object-src 'none'; base-uri 'none'; form-action 'none'\">\n";
    html += "<title>" + escaped(page_title) + "</title>\n";
    // iOS names a Home Screen icon after this, and takes its picture from a
    // PNG; both as the manifest has them elsewhere.
    html += "<meta name=\"apple-mobile-web-app-title\" content=\"" + escaped(page_title) + "\">\n";
    // Listens from the first moment, before the module arrives; it blocks
    // nothing, as it travels inside the page.
    html += "<script>" + inline_script(events_script) + "</script>\n";
    html += "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n";
    html += "<link rel=\"icon\" href=\"icon.svg\" type=\"image/svg+xml\">\n";
    html += "<link rel=\"apple-touch-icon\" href=\"apple-touch-icon.png\">\n";
    html += "<style>\n" + style_sheet() + "</style>\n";
    // The module's two files load side by side from the head, and neither
    // holds up the first paint; the module waits for the controls itself.
    // publish_site.cmake gives both their content-hashed names.
    html +=
        "<link rel=\"preload\" href=\"coincidenze.wasm\" as=\"fetch\" "
        "type=\"application/wasm\" crossorigin>\n";
    html += "<script src=\"coincidenze.js\" async></script>\n</head>\n<body>\n";
    html += cannot_start_messages();
    html += body();
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace

}  // namespace coincidenze

namespace {

int generate(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: page_generator OUTPUT_HTML EVENTS_SCRIPT\n", stderr);
        return 2;
    }
    std::string events_script;
    if (!coincidenze::read_file(argv[2], events_script)) {
        std::perror(argv[2]);
        return 1;
    }
    const std::string html = coincidenze::page(events_script);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(html.data(), 1, html.size(), out) == html.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

}  // namespace

// A failure to allocate the page's text ends the build's step with a
// message, not an escaping exception.
int main(int argc, char** argv) {
    try {
        return generate(argc, argv);
    } catch (const std::exception& error) {
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
