/*
 * Tests the word_model helpers on which the window's tests rely. Rows written out by hand fix how
 * the model prints and counts: d15 at the left, a bar between d8 and d7, two blanks between
 * digits. Parsing a row back and reading the word back from the input caption must invert that
 * printing. Texts that break the row's layout must not parse at all.
 */
#include "tests/support/word_model.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/case_name.hpp"

namespace coincidenze::word_model {
namespace {

// The window's tests trust this model; these rows, written out by hand, make
// sure it reads the digits in the order the row shows them.
struct HandWrittenRow {
    std::string name;
    std::uint32_t word;
    std::string row;
    int coincidences;
};

class ModelRow : public testing::TestWithParam<HandWrittenRow> {};

TEST_P(ModelRow, MatchesTheRowWrittenByHand) {
    const HandWrittenRow& c = GetParam();
    EXPECT_EQ(row_of(c.word), c.row);
    EXPECT_EQ(coincidences_of(c.word), c.coincidences);
    // Ties the parser to the printer: the hand-written row must read back as the model's own
    // digits.
    EXPECT_EQ(digits_shown(c.row), digits_of(c.word));
    // Round trip: the word read back from the input caption is the word that produced it.
    EXPECT_EQ(word_shown(input_text_of(c.word)), c.word);
}

// Example: D14AndD6 is 16448, 0x4040. Pair (14,1) compares 1 with 0 and pair (9,6) compares 0 with
// 1, so 6 of the 8 pairs agree.
INSTANTIATE_TEST_SUITE_P(
    Words, ModelRow,
    testing::Values(HandWrittenRow{.name = "Zero",
                                   .word = 0,
                                   .row = "0  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  0",
                                   .coincidences = 8},
                    HandWrittenRow{.name = "OnlyD0",
                                   .word = 1,
                                   .row = "0  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  1",
                                   .coincidences = 7},
                    HandWrittenRow{.name = "OnlyD15",
                                   .word = 32768,
                                   .row = "1  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  0",
                                   .coincidences = 7},
                    HandWrittenRow{.name = "D15AndD0",
                                   .word = 32769,
                                   .row = "1  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  1",
                                   .coincidences = 8},
                    HandWrittenRow{.name = "LowByte",
                                   .word = 255,
                                   .row = "0  0  0  0  0  0  0  0 | 1  1  1  1  1  1  1  1",
                                   .coincidences = 0},
                    HandWrittenRow{.name = "Alternating",
                                   .word = 43690,
                                   .row = "1  0  1  0  1  0  1  0 | 1  0  1  0  1  0  1  0",
                                   .coincidences = 0},
                    HandWrittenRow{.name = "D14AndD6",
                                   .word = 16448,
                                   .row = "0  1  0  0  0  0  0  0 | 0  1  0  0  0  0  0  0",
                                   .coincidences = 6}),
    testing_support::CaseName{});

// A text paired with the case name that the test suite shows.
struct Unreadable {
    std::string name;
    std::string text;
};

class RejectedRow : public testing::TestWithParam<Unreadable> {};

// What is not a row of sixteen digits in the window's layout is not read as one.
TEST_P(RejectedRow, IsNotReadAsDigits) {
    EXPECT_EQ(digits_shown(GetParam().text), std::nullopt);
}

// Each case breaks one rule of the row: one digit short, no bar, a blank after the last digit, or
// a digit other than 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, RejectedRow,
    testing::Values(
        Unreadable{.name = "Empty", .text = ""},
        Unreadable{.name = "FifteenDigits", .text = "0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  0"},
        Unreadable{.name = "NoBar", .text = "0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0"},
        Unreadable{.name = "TrailingBlank",
                   .text = "0  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  0 "},
        Unreadable{.name = "DigitTwo", .text = "0  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  2"}),
    testing_support::CaseName{});

}  // namespace
}  // namespace coincidenze::word_model
