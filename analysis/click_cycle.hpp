#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "analysis/entry_reading.hpp"
#include "analysis/input_word.hpp"
#include "analysis/word_analysis.hpp"

// One click cycle, as every front end runs it: the front end hands over the
// selected mode and the text of Y (manuale) and shows what comes back, a
// refusal or the three captions, and gives the announcement to screen
// readers. Nothing here knows of a toolkit.
namespace coincidenze {

// Where random mode takes its word: draw_random_word in the program; tests
// hand in draws of their own.
using RandomDraw = double (*)();

// Random mode draws a word and never refuses; manual mode reads `entry`
// (read_manual_entry), which may refuse it. `draw` runs in random mode only.
[[nodiscard]] ManualEntry choose_input_word(InputMode mode, std::string_view entry,
                                            RandomDraw draw = draw_random_word);

// What an accepted cycle shows. The captions are the analysis's texts:
// count_text, row_text and input_text, written in that order.
struct CycleShown {
    WordAnalysis analysis;
    // What a screen reader says of the cycle (cycle_announcement).
    std::string announcement;
};

// A refused cycle changes nothing on screen: the front end shows the refusal
// and hands Text1 back to be corrected.
using CycleResult = std::variant<Refusal, CycleShown>;

// One cycle: choose_input_word, then analyse_word and cycle_announcement.
[[nodiscard]] CycleResult click_cycle(InputMode mode, std::string_view entry,
                                      RandomDraw draw = draw_random_word);

// The three captions in words that a screen reader speaks whole at its usual
// punctuation level, which drops the degree sign, '=' and '|': the count
// ("3 coincidenze", "1 coincidenza"), the sixteen digits spaced, a comma
// between the two bytes, then "Y uguale" and Y. A full stop ends each of the
// three parts but the last, so speech pauses between them:
//   "3 coincidenze. 0 0 0 0 0 0 0 0, 1 1 1 1 1 1 1 1. Y uguale 255"
// Written once here, for the window's and the page's screen-reader users.
[[nodiscard]] std::string cycle_announcement(const WordAnalysis& analysis);

}  // namespace coincidenze
