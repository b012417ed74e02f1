#include "analysis/click_cycle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "tests/support/case_name.hpp"
#include "tests/support/word_model.hpp"

namespace coincidenze {
namespace {

enum class Expect { Shows, NotAWord, SeparatedDigits };

struct CycleCase {
    const char* name;
    InputMode mode;
    std::string entry;  // UTF-8, as a front end hands it over
    Expect expect;
    std::uint32_t word = 0;  // shown, for Expect::Shows; in random mode, also the draw
};

// The draw a random cycle makes: the row's word, counted so that a manual
// cycle is seen to draw nothing.
struct FakeDraw {
    static inline double word = 0.0;
    static inline int calls = 0;
    static double draw() {
        ++calls;
        return word;
    }
};

class ClickCycle : public testing::TestWithParam<CycleCase> {};

// Shows the independent model's captions and announcement for the word, or
// refuses with the row's refusal; random mode draws once and never reads
// the entry, manual mode reads it and never draws.
TEST_P(ClickCycle, ShowsTheModelsWordOrRefuses) {
    const CycleCase& c = GetParam();
    FakeDraw::word = c.word;
    FakeDraw::calls = 0;
    const CycleResult result = click_cycle(c.mode, c.entry, FakeDraw::draw);
    EXPECT_EQ(FakeDraw::calls, c.mode == InputMode::Random ? 1 : 0);

    if (c.expect != Expect::Shows) {
        const auto* refusal = std::get_if<Refusal>(&result);
        ASSERT_NE(refusal, nullptr) << "shown, not refused";
        // Which of the warnings; what they say is entry_reading_test's.
        EXPECT_EQ(*refusal,
                  c.expect == Expect::NotAWord ? refusal_not_a_word : refusal_separated_digits);
        return;
    }
    const auto* shown = std::get_if<CycleShown>(&result);
    ASSERT_NE(shown, nullptr) << "refused: " << std::get<Refusal>(result).message;
    EXPECT_EQ(shown->analysis.count_text, word_model::count_text_of(c.word));
    EXPECT_EQ(shown->analysis.row_text, word_model::row_of(c.word));
    EXPECT_EQ(shown->analysis.input_text, word_model::input_text_of(c.word));
    EXPECT_EQ(shown->announcement, word_model::announcement_of(c.word));
}

// What both front ends need of a cycle: random and manual mode, the entries
// accepted (the lenient reading among them), each kind of refusal.
INSTANTIATE_TEST_SUITE_P(
    Cycles, ClickCycle,
    testing::Values(
        CycleCase{"RandomShowsTheDraw", InputMode::Random, "", Expect::Shows, 12345},
        CycleCase{"RandomLowestWord", InputMode::Random, "", Expect::Shows, 0},
        CycleCase{"RandomHighestWord", InputMode::Random, "", Expect::Shows, 65534},
        CycleCase{"RandomIgnoresARefusedEntry", InputMode::Random, "-1", Expect::Shows, 255},
        CycleCase{"RandomIgnoresSeparatedDigits", InputMode::Random, "1.000", Expect::Shows, 7},
        CycleCase{"EmptyIsZero", InputMode::Manual, "", Expect::Shows, 0},
        CycleCase{"Whole", InputMode::Manual, "255", Expect::Shows, 255},
        CycleCase{"OneAboveTheLowByte", InputMode::Manual, "256", Expect::Shows, 256},
        CycleCase{"TopAndBottomDigits", InputMode::Manual, "32769", Expect::Shows, 32769},
        CycleCase{"OneCoincidence", InputMode::Manual, "65024", Expect::Shows, 65024},
        CycleCase{"LargestWord", InputMode::Manual, "65535", Expect::Shows, 65535},
        CycleCase{"LeadingBlanks", InputMode::Manual, "  255", Expect::Shows, 255},
        CycleCase{"LettersAreZero", InputMode::Manual, "abc", Expect::Shows, 0},
        CycleCase{"TrailingLettersAreDropped", InputMode::Manual, "12abc", Expect::Shows, 12},
        CycleCase{"Exponent", InputMode::Manual, "1e3", Expect::Shows, 1000},
        CycleCase{"PlusSign", InputMode::Manual, "+7", Expect::Shows, 7},
        CycleCase{"NegativeZero", InputMode::Manual, "-0", Expect::Shows, 0},
        CycleCase{"WholeWrittenAsFraction", InputMode::Manual, "8.0", Expect::Shows, 8},
        CycleCase{"AccentedLetterAfterNumber", InputMode::Manual, "42\u00e8", Expect::Shows, 42},
        CycleCase{"FullwidthDigits", InputMode::Manual, "\uff11\uff12", Expect::Shows, 12},
        CycleCase{"ArabicIndicDigits", InputMode::Manual, "\u0662\u0665\u0665", Expect::Shows, 255},
        CycleCase{"IdeographicSpaceBefore", InputMode::Manual, "\u3000\uff17", Expect::Shows, 7},
        // Two bytes that a careless decoder takes for '5': no character.
        CycleCase{"OverlongFiveIsNoDigit", InputMode::Manual, "\xc0\xb5", Expect::Shows, 0},
        CycleCase{"Negative", InputMode::Manual, "-1", Expect::NotAWord},
        CycleCase{"AboveWord", InputMode::Manual, "65536", Expect::NotAWord},
        CycleCase{"Fraction", InputMode::Manual, "255.5", Expect::NotAWord},
        CycleCase{"SmallFraction", InputMode::Manual, "0.5", Expect::NotAWord},
        CycleCase{"Overflow", InputMode::Manual, "1e999", Expect::NotAWord},
        CycleCase{"NegativeOverflow", InputMode::Manual, "-1e999", Expect::NotAWord},
        CycleCase{"Huge", InputMode::Manual, "1e300", Expect::NotAWord},
        CycleCase{"ItalianThousand", InputMode::Manual, "1.000", Expect::SeparatedDigits},
        CycleCase{"ItalianLargestWord", InputMode::Manual, "65.535", Expect::SeparatedDigits},
        CycleCase{"ItalianDecimalComma", InputMode::Manual, "2,5", Expect::SeparatedDigits},
        CycleCase{"EnglishThousand", InputMode::Manual, "1,000", Expect::SeparatedDigits},
        CycleCase{"BlankThousand", InputMode::Manual, "1 000", Expect::SeparatedDigits},
        CycleCase{"NoBreakSpaceThousand", InputMode::Manual, "1\u00a0000", Expect::SeparatedDigits},
        CycleCase{"SwissThousand", InputMode::Manual, "1'000", Expect::SeparatedDigits},
        CycleCase{"CommaBeforeDigits", InputMode::Manual, ",5", Expect::SeparatedDigits},
        CycleCase{"FullwidthDecimalComma", InputMode::Manual, "\uff12\uff0c\uff15",
                  Expect::SeparatedDigits}),
    testing_support::CaseName{});

// The program's own draw, from the clock: a word from 0 to 65534 every time,
// shown as the model shows it.
TEST(ClickCycleDraw, ProgramsDrawShowsAWordBelowTheLargest) {
    for (int i = 0; i < 1000; ++i) {
        const CycleResult result = click_cycle(InputMode::Random, "123");
        const auto* shown = std::get_if<CycleShown>(&result);
        ASSERT_NE(shown, nullptr);
        const double y = shown->analysis.input;
        ASSERT_TRUE(y >= 0.0 && y <= 65534.0 && static_cast<double>(static_cast<int>(y)) == y) << y;
        ASSERT_EQ(shown->announcement, word_model::announcement_of(static_cast<std::uint32_t>(y)));
    }
}

// Every word's announcement is the model's, and holds nothing a screen
// reader drops at its usual punctuation level: letters, digits, blanks,
// commas and full stops only.
TEST(CycleAnnouncement, EveryWordInWordsThatSurvive) {
    for (std::uint32_t word = 0; word <= 65535U; ++word) {
        const std::string said = cycle_announcement(analyse_word(word));
        ASSERT_EQ(said, word_model::announcement_of(word)) << word;
        for (const char c : said) {
            const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '.';
            ASSERT_TRUE(kept) << word << ": '" << c << "' in " << said;
        }
    }
}

}  // namespace
}  // namespace coincidenze
