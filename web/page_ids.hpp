#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "layout/form1_layout.hpp"

// The ids that the generated page gives its elements, shared by the
// generator that writes them and the module that looks them up. A control's
// id is its name in the layout table, taken from there: a rename in the
// table reaches both, and a name the table no longer has fails to compile.
// The page's own elements are named here once, and checked not to clash
// with the table's names or with each other.
namespace coincidenze::page_ids {

// The layout area: the window's client area, named as the window is.
inline constexpr std::string_view form = form1_title;
// The option buttons, by the mode each chooses.
inline constexpr std::string_view random_option = form1_controls[random_option_row].name;
inline constexpr std::string_view manual_option = form1_controls[manual_option_row].name;
inline constexpr std::string_view text1 = form1_control_name("Text1");
// The caption that names Text1.
inline constexpr std::string_view text1_caption = form1_control_name("Label15");
// The page's heading: the title label.
inline constexpr std::string_view title_label = form1_control_name("Label14");

// The radio buttons' group name.
inline constexpr std::string_view mode_group = "mode";
// The two live regions that announce the cycles, taking turns: each cycle's
// message is new text in a region that was empty, so a screen reader hears
// it even when it repeats the last cycle's word for word.
inline constexpr std::string_view announcer = "announcer";
inline constexpr std::string_view other_announcer = "announcer-2";
// What the program does, in a sentence a screen reader meets after the
// heading.
inline constexpr std::string_view summary = "summary";
// The modal dialog of a refusal, its title and its message.
inline constexpr std::string_view refusal = "refusal";
inline constexpr std::string_view refusal_title = "refusal-title";
inline constexpr std::string_view refusal_message = "refusal-message";
// What a page that cannot start says, and the text page_events.js fills it
// with (it spells the two again).
inline constexpr std::string_view cannot_start = "cannot-start";
inline constexpr std::string_view cannot_start_text = "cannot-start-text";
// What a control's id takes for its option's box and for its description.
inline constexpr std::string_view box_suffix = "-box";
inline constexpr std::string_view description_suffix = "-description";

// Every id the page gives beyond the table's: each once, and none a
// control's name, a name with one of the suffixes, or the layout area's.
inline constexpr std::array page_own_ids{mode_group,      announcer,    other_announcer,
                                         summary,         refusal,      refusal_title,
                                         refusal_message, cannot_start, cannot_start_text};

[[nodiscard]] consteval bool is_control_id(std::string_view id) {
    for (const ControlRow& row : form1_controls) {
        if (id.starts_with(row.name)) {
            const std::string_view rest = id.substr(row.name.size());
            if (rest.empty() || rest == box_suffix || rest == description_suffix) {
                return true;
            }
        }
    }
    return false;
}

[[nodiscard]] consteval bool own_ids_are_distinct() {
    for (std::size_t i = 0; i < page_own_ids.size(); ++i) {
        const std::string_view own = page_own_ids.at(i);
        if (own == form) {
            return false;
        }
        for (std::size_t j = i + 1; j < page_own_ids.size(); ++j) {
            if (own == page_own_ids.at(j)) {
                return false;
            }
        }
        if (is_control_id(own)) {
            return false;
        }
    }
    return true;
}
static_assert(own_ids_are_distinct(), "a page id that clashes with another");

}  // namespace coincidenze::page_ids
