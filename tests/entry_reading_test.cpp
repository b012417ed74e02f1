#include "analysis/entry_reading.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/form1_layout.hpp"
#include "tests/support/case_name.hpp"

namespace coincidenze {
namespace {

enum class Outcome { Word, NotAWord, Separated };

struct EntryCase {
    const char* name;
    std::string text;  // UTF-8, as a front end hands it over
    Outcome outcome;
    std::uint32_t word = 0;  // for Outcome::Word
};

class ManualEntryReading : public testing::TestWithParam<EntryCase> {};

TEST_P(ManualEntryReading, GivesTheWordOrTheRefusal) {
    const EntryCase& c = GetParam();
    const ManualEntry entry = read_manual_entry(c.text);
    switch (c.outcome) {
        case Outcome::Word:
            EXPECT_FALSE(entry.refusal.has_value());
            EXPECT_EQ(entry.y, static_cast<double>(c.word));
            break;
        case Outcome::NotAWord:
            EXPECT_EQ(entry.refusal, refusal_not_a_word);
            break;
        case Outcome::Separated:
            EXPECT_EQ(entry.refusal, refusal_separated_digits);
            break;
    }
}

// The entries of every front end: the lenient reading, the Italian forms,
// digits of other scripts, blanks of every kind, full-width forms.
INSTANTIATE_TEST_SUITE_P(
    Entries, ManualEntryReading,
    testing::Values(
        EntryCase{"EmptyIsZero", "", Outcome::Word, 0},
        EntryCase{"Whole", "255", Outcome::Word, 255},
        EntryCase{"LargestWord", "65535", Outcome::Word, 65535},
        EntryCase{"LettersAreZero", "abc", Outcome::Word, 0},
        EntryCase{"TrailingLetters", "12abc", Outcome::Word, 12},
        EntryCase{"Exponent", "1e3", Outcome::Word, 1000},
        EntryCase{"WholeWrittenAsFraction", "8.0", Outcome::Word, 8},
        EntryCase{"AccentedLetterStops", "42\u00e8", Outcome::Word, 42},
        EntryCase{"SuperscriptIsNoDigit", "1\u00b2", Outcome::Word, 1},
        EntryCase{"ZeroWidthSpaceIsNoBlank", "\u200b5", Outcome::Word, 0},
        EntryCase{"InvalidByteStops",
                  "4\xff"
                  "2",
                  Outcome::Word, 4},
        EntryCase{"TruncatedSequenceStops", "4\xe2\x80", Outcome::Word, 4},
        // Forms a careless decoder takes for '5' or a blank: bytes that make
        // no character, which stop the reading.
        EntryCase{"OverlongFiveIsNoDigit", "\xc0\xb5", Outcome::Word, 0},
        EntryCase{"ThreeByteOverlongFiveIsNoDigit", "\xe0\x80\xb5", Outcome::Word, 0},
        EntryCase{"FourByteOverlongFiveIsNoDigit", "\xf0\x80\x80\xb5", Outcome::Word, 0},
        EntryCase{"OverlongBlankIsNoBlank",
                  "\xc0\xa0"
                  "5",
                  Outcome::Word, 0},
        EntryCase{"OverlongDigitAfterDigitStops",
                  "4\xc0\xb5"
                  "2",
                  Outcome::Word, 4},
        EntryCase{"SurrogateStops",
                  "4\xed\xa0\x80"
                  "2",
                  Outcome::Word, 4},
        EntryCase{"PastLastCodePointStops",
                  "4\xf4\x90\x80\x80"
                  "2",
                  Outcome::Word, 4},
        EntryCase{"FullwidthDigits", "\uff16\uff15\uff15\uff13\uff15", Outcome::Word, 65535},
        EntryCase{"ArabicIndicDigits", "\u0662\u0665\u0665", Outcome::Word, 255},
        EntryCase{"PersianDigits", "\u06f4\u06f2", Outcome::Word, 42},
        EntryCase{"DevanagariDigits", "\u0966\u096c\u096b\u096b\u0969\u096b", Outcome::Word, 65535},
        EntryCase{"BengaliDigits", "\u09e7\u09e8", Outcome::Word, 12},
        EntryCase{"ThaiDigits", "\u0e52\u0e55\u0e56", Outcome::Word, 256},
        EntryCase{"MathematicalBoldDigits", "\U0001d7d2\U0001d7d0", Outcome::Word, 42},
        EntryCase{"KawiDigitsOfUnicode15", "\U00011f54\U00011f52", Outcome::Word, 42},
        EntryCase{"MixedScripts", "4\u0662", Outcome::Word, 42},
        EntryCase{"IdeographicSpaceBefore", "\u3000\uff17", Outcome::Word, 7},
        EntryCase{"NoBreakSpaceBefore", "\u00a042", Outcome::Word, 42},
        EntryCase{"NextLineBefore", "\u008542", Outcome::Word, 42},
        EntryCase{"EmSpaceAfter", "42\u2003", Outcome::Word, 42},
        EntryCase{"FullwidthPlus", "\uff0b\uff17", Outcome::Word, 7},
        EntryCase{"FullwidthExponent", "\uff11\uff45\uff13", Outcome::Word, 1000},
        EntryCase{"FullwidthDecimalZero", "\uff18\uff0e\uff10", Outcome::Word, 8},
        EntryCase{"Negative", "-1", Outcome::NotAWord},
        EntryCase{"FullwidthMinus", "\uff0d\uff11", Outcome::NotAWord},
        EntryCase{"AboveWord", "65536", Outcome::NotAWord},
        EntryCase{"ArabicIndicAboveWord", "\u0667\u0660\u0660\u0660\u0660", Outcome::NotAWord},
        EntryCase{"Fraction", "255.5", Outcome::NotAWord},
        EntryCase{"Overflow", "1e999", Outcome::NotAWord},
        EntryCase{"ItalianThousand", "1.000", Outcome::Separated},
        EntryCase{"ItalianLargestWord", "65.535", Outcome::Separated},
        EntryCase{"ItalianDecimalComma", "2,5", Outcome::Separated},
        EntryCase{"SwissThousand", "1'000", Outcome::Separated},
        EntryCase{"BlankThousand", "1 000", Outcome::Separated},
        EntryCase{"NoBreakSpaceThousand", "1\u00a0000", Outcome::Separated},
        EntryCase{"NarrowNoBreakSpaceThousand", "65\u202f535", Outcome::Separated},
        EntryCase{"ThinSpaceThousand", "1\u2009000", Outcome::Separated},
        EntryCase{"IdeographicSpaceThousand", "1\u3000000", Outcome::Separated},
        EntryCase{"FullwidthDecimalComma", "\uff12\uff0c\uff15", Outcome::Separated},
        EntryCase{"FullwidthThousandsPoint", "\uff11\uff0e\uff10\uff10\uff10", Outcome::Separated},
        EntryCase{"ArabicIndicThousand", "\u0661.\u0660\u0660\u0660", Outcome::Separated},
        // Separated and out of range as well: the more helpful message wins.
        EntryCase{"SeparatedAndTooLarge", "1.000.000", Outcome::Separated}),
    testing_support::CaseName{});

// The numerals a warning writes, in order: runs of digits, with the points
// that stand between digits ("1.000"); a full stop after one is not its own.
[[nodiscard]] std::vector<std::string> numerals_in(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::vector<std::string> found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!digit(text[at])) {
            continue;
        }
        std::string numeral;
        while (at < text.size() && (digit(text[at]) || (text[at] == '.' && at + 1 < text.size() &&
                                                        digit(text[at + 1])))) {
            numeral += text[at++];
        }
        found.push_back(numeral);
    }
    return found;
}

// The range a user may enter, as the requirement states it: the words of
// sixteen binary digits.
const std::string lowest_word = "0";
const std::string largest_word = std::to_string((1U << 16U) - 1U);

// Not compared with their own text, which would only repeat it: what the
// user needs of each warning is checked instead. Each has a title and says
// in whole sentences what is wrong.
TEST(Refusals, TitledAndWhole) {
    for (const Refusal& refusal :
         {refusal_not_a_word, refusal_separated_digits, refusal_too_long}) {
        EXPECT_FALSE(refusal.title.empty());
        EXPECT_TRUE(refusal.message.ends_with('.')) << refusal.message;
        EXPECT_EQ(refusal.message.find("  "), std::string_view::npos) << refusal.message;
    }
    EXPECT_NE(refusal_not_a_word.message, refusal_separated_digits.message);
    EXPECT_NE(refusal_too_long.title, refusal_not_a_word.title);
}

// A refused number is told the range, and only that.
TEST(Refusals, NotAWordNamesTheRange) {
    EXPECT_EQ(numerals_in(refusal_not_a_word.message),
              (std::vector<std::string>{lowest_word, largest_word}));
}

// Separated digits are told the range and an example of the right and the
// wrong way to write a number, and the example is true: the reading takes
// the right way for the number the wrong way's digits say, and refuses the
// wrong way with this same warning.
TEST(Refusals, SeparatedDigitsAdviceHolds) {
    const std::vector<std::string> numerals = numerals_in(refusal_separated_digits.message);
    ASSERT_EQ(numerals.size(), 4U) << refusal_separated_digits.message;
    EXPECT_EQ(numerals[0], lowest_word);
    EXPECT_EQ(numerals[1], largest_word);
    const std::string& right = numerals[2];
    const std::string& wrong = numerals[3];

    std::string digits_of_wrong = wrong;
    std::erase(digits_of_wrong, '.');
    EXPECT_NE(wrong, digits_of_wrong) << "the wrong way parts no digits";
    EXPECT_EQ(right, digits_of_wrong);

    const ManualEntry taken = read_manual_entry(right);
    EXPECT_FALSE(taken.refusal.has_value());
    EXPECT_EQ(std::to_string(static_cast<long>(taken.y)), right);
    EXPECT_EQ(read_manual_entry(wrong).refusal, refusal_separated_digits);
}

// The text box's warning names the box, by its caption in the layout, and
// the most it holds.
TEST(Refusals, TooLongNamesTheBoxAndItsLimit) {
    const std::string_view caption = form1_controls[form1_control_index("Label15")].text;
    EXPECT_NE(refusal_too_long.message.find(caption), std::string_view::npos)
        << refusal_too_long.message;
    EXPECT_EQ(numerals_in(refusal_too_long.message),
              std::vector<std::string>{std::to_string(entry_length_limit)});
}

TEST(EntryForReading, OtherCharactersPassUnchanged) {
    // Two-, three- and four-byte characters that are neither digits, blanks
    // nor full-width forms, and a byte that starts no character.
    const std::string text = "\u00e8\u20ac\U0001f600\xff\uffe5x";
    EXPECT_EQ(entry_for_reading(text), "\u00e8\u20ac\U0001f600\xff\u00a5x");
}

struct DigitCase {
    const char* name;
    char32_t zero;  // the script's digit zero, from Unicode's code charts
};

class DecimalDigits : public testing::TestWithParam<DigitCase> {};

TEST_P(DecimalDigits, RunOfTenFromZero) {
    const char32_t zero = GetParam().zero;
    EXPECT_EQ(decimal_digit_value(zero - 1), -1);
    for (char32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(decimal_digit_value(zero + k), static_cast<int>(k));
    }
    EXPECT_EQ(decimal_digit_value(zero + 10), -1);
}

// The first and last runs of the tables, and others at both ends of the
// planes; each has a character that is no decimal digit on either side.
INSTANTIATE_TEST_SUITE_P(Scripts, DecimalDigits,
                         testing::Values(DigitCase{"Ascii", U'0'}, DigitCase{"ArabicIndic", 0x0660},
                                         DigitCase{"Devanagari", 0x0966},
                                         DigitCase{"Tibetan", 0x0F20},
                                         DigitCase{"Fullwidth", 0xFF10},
                                         DigitCase{"Osmanya", 0x104A0}, DigitCase{"Kawi", 0x11F50},
                                         DigitCase{"NagMundari", 0x1E4F0}),
                         testing_support::CaseName{});

TEST(DecimalDigits, OtherNumbersAreNoDigits) {
    // Superscripts, fractions, circled and Roman numerals, CJK numerals and
    // the last code point.
    for (const char32_t c : {U'\u00b2', U'\u00bd', U'\u2460', U'\u2167', U'\u4e00', U'\u3007', U'/',
                             U':', char32_t{0x10FFFF}}) {
        EXPECT_EQ(decimal_digit_value(c), -1) << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(Blanks, EveryWhiteSpaceCharacterAndNoOther) {
    // Unicode's White_Space characters, from its PropList.
    const std::u32string blanks =
        U"\t\n\v\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008"
        U"\u2009\u200a\u2028\u2029\u202f\u205f\u3000";
    for (char32_t c = 0; c < 0x30000; ++c) {
        ASSERT_EQ(is_unicode_blank(c), blanks.find(c) != std::u32string::npos)
            << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(FullwidthForms, AsciiAndBack) {
    // U+FF01 ... U+FF5E are the printable ASCII characters, in order.
    for (char32_t ascii = U'!'; ascii <= U'~'; ++ascii) {
        EXPECT_EQ(narrow_form(ascii + 0xFEE0), ascii);
        EXPECT_EQ(narrow_form(ascii), ascii);
    }
    EXPECT_EQ(narrow_form(0x3000), U' ');
    EXPECT_EQ(narrow_form(0xFFE0), U'\u00a2');
    // Half-width forms are no full-width ones.
    EXPECT_EQ(narrow_form(0xFF61), char32_t{0xFF61});
}

}  // namespace
}  // namespace coincidenze
