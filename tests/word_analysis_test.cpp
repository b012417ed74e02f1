/*
 * Tests analyse_word, which splits a number Y into sixteen digits d0 to d15, counts the
 * coincidences among the mirrored pairs (15,0) to (8,7), and writes three captions. Chosen cases
 * fix the digits and counts for zero, negatives, values beyond sixteen digits, huge doubles,
 * fractions and non-finite input. A sweep checks every whole word from 0 to 65535 against
 * word_model's bitwise formulation and against the word's own mirror.
 */
#include "analysis/word_analysis.hpp"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "analysis/number_text.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/word_model.hpp"

namespace coincidenze {
namespace {

// The word a plain bit string "b15 ... b0" (16 characters of 0 and 1)
// writes, so expectations read like the window does.
std::uint32_t word_of(std::string_view bits) {
    // std::bitset takes the string's first character as its highest bit, so "0000000000000101"
    // gives 5.
    return static_cast<std::uint32_t>(
        std::bitset<digit_count>(bits.data(), bits.size()).to_ulong());
}

struct WholeWordCase {
    const char* name;
    double y;
    // The bits are written in the row's order, so the last character is d0.
    const char* bits;  // d15 ... d0
    int coincidences;
};

class WholeWord : public testing::TestWithParam<WholeWordCase> {};

TEST_P(WholeWord, DigitsCountAndTexts) {
    const WholeWordCase& c = GetParam();
    const WordAnalysis a = analyse_word(c.y);
    EXPECT_EQ(a.input, c.y);
    EXPECT_EQ(a.row_text, word_model::row_of(word_of(c.bits)));
    EXPECT_EQ(a.coincidences, c.coincidences);
    EXPECT_EQ(a.count_text, "n\u00b0 coincidenze = " + std::to_string(c.coincidences));
    EXPECT_EQ(a.input_text.substr(0, input_prefix.size()), input_prefix);
    // Digit k is read from character 15 - k, because the string starts at d15.
    for (std::size_t k = 0; k < digit_count; ++k) {
        EXPECT_EQ(a.digits[k], c.bits[digit_count - 1 - k] == '1' ? 1.0 : 0.0) << "digit " << k;
    }
}

// Example: NegativeBelowWord is -65791, and adding 2·65536 gives 65281, 0xFF01. So d15 to d8 are
// 1, d7 to d1 are 0 and d0 is 1. Only pair (15,0) agrees, giving 1 coincidence.
INSTANTIATE_TEST_SUITE_P(
    Words, WholeWord,
    testing::Values(
        WholeWordCase{"Zero", 0.0, "0000000000000000", 8},
        WholeWordCase{"One", 1.0, "0000000000000001", 7},
        WholeWordCase{"LowByteFull", 255.0, "0000000011111111", 0},
        WholeWordCase{"TopAndBottom", 32769.0, "1000000000000001", 8},
        WholeWordCase{"LargestRandom", 65534.0, "1111111111111110", 7},
        WholeWordCase{"AllOnes", 65535.0, "1111111111111111", 8},
        WholeWordCase{"Palindrome", 0b1010011001100101, "1010011001100101", 8},
        WholeWordCase{"AboveSixteenDigitsKeepsLow", 65536.0 + 5.0, "0000000000000101", 6},
        WholeWordCase{"FarAboveKeepsLow", 4294967296.0 * 3.0 + 255.0, "0000000011111111", 0},
        WholeWordCase{"MinusOneIsAllOnes", -1.0, "1111111111111111", 8},
        WholeWordCase{"NegativeTwosComplement", -2.0, "1111111111111110", 7},
        WholeWordCase{"NegativeBelowWord", -65536.0 - 255.0, "1111111100000001", 1},
        WholeWordCase{"NegativeZero", -0.0, "0000000000000000", 8},
        WholeWordCase{"HugeEvenIsZeros", 1e300, "0000000000000000", 8},
        WholeWordCase{"LargestDouble", std::numeric_limits<double>::max(), "0000000000000000", 8},
        WholeWordCase{"Pow2To53PlusSix", 9007199254740992.0 + 6.0, "0000000000000110", 6}),
    testing_support::CaseName{});

TEST(WordAnalysisTexts, ExactBytesForOne) {
    const WordAnalysis a = analyse_word(1.0);
    EXPECT_EQ(a.row_text, "0  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  1");
    EXPECT_EQ(a.count_text, "n\xC2\xB0 coincidenze = 7");
    EXPECT_EQ(a.input_text, "Numero all'ingresso del calcolatore:  Y =  1");
}

struct InputTextCase {
    const char* name;
    double y;
    const char* text;
};

class InputText : public testing::TestWithParam<InputTextCase> {};

// The caption and number_text must render Y identically. The cases keep fixed notation down to
// 0.0003, switch to an exponent for 1e-7, and expand 1e20 in full.
TEST_P(InputText, RendersShortestDecimal) {
    const InputTextCase& c = GetParam();
    EXPECT_EQ(analyse_word(c.y).input_text, std::string(input_prefix) + c.text);
    EXPECT_EQ(number_text(c.y), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, InputText,
    testing::Values(InputTextCase{"Zero", 0.0, "0"}, InputTextCase{"NegativeZero", -0.0, "0"},
                    InputTextCase{"Whole", 65535.0, "65535"},
                    InputTextCase{"Negative", -12.0, "-12"}, InputTextCase{"Half", 5.5, "5.5"},
                    InputTextCase{"NegativeFraction", -0.25, "-0.25"},
                    InputTextCase{"ShortestNotExpanded", 0.1, "0.1"},
                    InputTextCase{"TenThousandthsStayFixed", 0.0003, "0.0003"},
                    InputTextCase{"TinyIsScientific", 1e-7, "1e-07"},
                    InputTextCase{"Subnormal", 5e-324, "5e-324"},
                    InputTextCase{"WholeAboveInt64", 1e20, "100000000000000000000"},
                    InputTextCase{"WholeAtExactLimit", 9007199254740992.0, "9007199254740992"},
                    InputTextCase{"LargeFraction", 123456789.5, "123456789.5"}),
    testing_support::CaseName{});

// Worked: 1.5 + 0·2 + 1·4 = 5.5. The fraction rides in d0 with its lowest bit.
TEST(WordAnalysisFractions, FractionStaysInLowestDigit) {
    const WordAnalysis a = analyse_word(5.5);
    EXPECT_EQ(a.digits[0], 1.5);
    EXPECT_EQ(a.digits[1], 0.0);
    EXPECT_EQ(a.digits[2], 1.0);
    // (15, 0) compares 0 with 1.5 and (13, 2) compares 0 with 1.
    EXPECT_EQ(a.coincidences, 6);
    EXPECT_EQ(a.row_text, "0  0  0  0  0  0  0  0 | 0  0  0  0  0  1  0  1.5");
}

// The sixteen digits sum to 1.5 + 65534 = 65535.5, which is -0.5 plus 65536. Only pair (15,0)
// differs, 1.5 against 1, so the count is 7.
TEST(WordAnalysisFractions, NegativeFractionFloorsTowardsMinusInfinity) {
    // floor(-0.25) is -1, so d0 = -0.5 + 2 = 1.5 and every higher digit is 1.
    const WordAnalysis a = analyse_word(-0.5);
    EXPECT_EQ(a.digits[0], 1.5);
    for (std::size_t k = 1; k < digit_count; ++k) {
        EXPECT_EQ(a.digits[k], 1.0) << "digit " << k;
    }
    EXPECT_EQ(a.coincidences, 7);
}

// For ±infinity and NaN, the test asks only for a zero count and its caption, not for particular
// digits.
TEST(WordAnalysisNonFinite, DoesNotFailAndCountsNoNaNPair) {
    for (const double y :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        const WordAnalysis a = analyse_word(y);
        EXPECT_EQ(a.coincidences, 0) << y;
        EXPECT_EQ(a.count_text, std::string(count_prefix) + "0");
    }
}

// Every whole word against a formulation that shares nothing with the
// halving: integer bit operations for the digits and the pair count.
TEST(WordAnalysisSweep, EveryWordMatchesBitwiseModel) {
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
        const double y = static_cast<double>(word);
        const WordAnalysis a = analyse_word(y);

        // Summing d_k·2^k must give y exactly, so the digits lose nothing of the value.
        double recomposed = 0.0;
        for (std::size_t k = 0; k < digit_count; ++k) {
            recomposed += a.digits[k] * std::ldexp(1.0, static_cast<int>(k));
        }
        ASSERT_EQ(recomposed, y) << word;

        // ASSERT stops at the first failing word instead of reporting up to 65536 failures.
        ASSERT_EQ(a.coincidences, word_model::coincidences_of(word)) << word;
        ASSERT_EQ(a.row_text, word_model::row_of(word)) << word;
        ASSERT_EQ(a.count_text, word_model::count_text_of(word)) << word;
        ASSERT_EQ(a.input_text, word_model::input_text_of(word)) << word;

        // A word and its digit-reversed mirror pair the same digits.
        std::uint32_t reversed = 0;
        // Bit k moves to 15 - k. The pairs (15-k, k) are then the same pairs swapped, so the count
        // cannot change. For example, 1 and 32768 both give 7.
        for (std::uint32_t k = 0; k < 16; ++k) {
            reversed |= ((word >> k) & 1U) << (15U - k);
        }
        ASSERT_EQ(analyse_word(static_cast<double>(reversed)).coincidences, a.coincidences) << word;
    }
}

}  // namespace
}  // namespace coincidenze
