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
// The live region that announces each cycle.
inline constexpr std::string_view announcer = "announcer";
// The modal dialog of a refused manual entry, its title and its message.
inline constexpr std::string_view refusal = "refusal";
inline constexpr std::string_view refusal_title = "refusal-title";
inline constexpr std::string_view refusal_message = "refusal-message";

}  // namespace coincidenze::page_ids
