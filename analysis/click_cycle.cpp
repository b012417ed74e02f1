#include "analysis/click_cycle.hpp"

#include <cstddef>

#include "analysis/number_text.hpp"

namespace coincidenze {

namespace {

// Between the three parts of an announcement: a sentence break, which speech
// synthesizers pause at. (Not a line break: speech-dispatcher's output
// modules now and then refuse a message that spans several lines.)
constexpr std::string_view part_separator = ". ";
// Between two digits of a byte, and between the two bytes: a comma, which
// speech pauses at without ending the sentence.
constexpr std::string_view digit_gap = " ";
constexpr std::string_view byte_gap = ", ";

}  // namespace

ManualEntry choose_input_word(InputMode mode, std::string_view entry, RandomDraw draw) {
    if (mode == InputMode::Random) {
        return {.y = draw(), .refusal = std::nullopt};
    }
    return read_manual_entry(entry);
}

CycleResult click_cycle(InputMode mode, std::string_view entry, RandomDraw draw) {
    const ManualEntry chosen = choose_input_word(mode, entry, draw);
    if (chosen.refusal) {
        return *chosen.refusal;
    }
    CycleShown shown{.analysis = analyse_word(chosen.y), .announcement = {}};
    shown.announcement = cycle_announcement(shown.analysis);
    return shown;
}

std::string cycle_announcement(const WordAnalysis& analysis) {
    std::string text;
    append_number_text(text, analysis.coincidences);
    text += analysis.coincidences == 1 ? " coincidenza" : " coincidenze";
    text += part_separator;
    for (std::size_t i = 0; i < digit_count; ++i) {
        if (i != 0) {
            text += i == mirror_pair_count ? byte_gap : digit_gap;
        }
        append_number_text(text, analysis.digits[digit_count - 1 - i]);
    }
    text += part_separator;
    text += "Y uguale ";
    append_number_text(text, analysis.input);
    return text;
}

}  // namespace coincidenze
