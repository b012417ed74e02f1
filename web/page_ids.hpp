#pragma once

#include <string_view>

// The ids that the generated page gives its elements beyond the controls'
// own names, shared by the generator that writes them and the module that
// looks them up.
namespace coincidenze::page_ids {

// The layout area: the window's client area.
inline constexpr std::string_view form = "Form1";
// The radio buttons' group name.
inline constexpr std::string_view mode_group = "mode";
// The caption that names Text1.
inline constexpr std::string_view text1_caption = "Label15";
// The option button start-up selects: random mode.
inline constexpr std::string_view random_option = "Option1";
inline constexpr std::string_view manual_option = "Option2";
inline constexpr std::string_view text1 = "Text1";
// The two live regions that announce the cycles, taking turns: each cycle's
// message is new text in a region that was empty, so a screen reader hears
// it even when it repeats the last cycle's word for word.
inline constexpr std::string_view announcer = "announcer";
inline constexpr std::string_view other_announcer = "announcer-2";
// The page's heading: the title label.
inline constexpr std::string_view title_label = "Label14";
// What the program does, in a sentence a screen reader meets after the
// heading.
inline constexpr std::string_view summary = "summary";
// The modal dialog of a refused manual entry, its title and its message.
inline constexpr std::string_view refusal = "refusal";
inline constexpr std::string_view refusal_title = "refusal-title";
inline constexpr std::string_view refusal_message = "refusal-message";

}  // namespace coincidenze::page_ids
