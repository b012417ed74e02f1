// The soak test judges every manual entry by the entry model; its own table
// of cases, worked out by hand from what the window promises its users.
#include "tests/support/entry_model.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/case_name.hpp"

namespace coincidenze::entry_model {
namespace {

// One row of the table: the case's name, the entry as UTF-8 bytes, the verdict the window must
// give and, for an accepted entry, the word it must read.
struct EntryCase {
    const char* name;
    const char* entry;  // UTF-8
    Verdict verdict;
    // Only read when the verdict is Accepted; for any other verdict the test expects 0 whatever
    // this holds, which is why every refused row writes 0.
    std::uint32_t word;
};

// Parameterised over the EntryCase rows listed in the instantiation below.
class EntryModel : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryModel, JudgesTheEntryAsTheWindowMust) {
    const EntryCase& c = GetParam();
    // Builds the expected outcome so that a refusal must also leave the word at 0; for
    // {"Negative", "-1", refused, 0} that is {NotAWord, 0}, and a model that refused but kept -1's
    // value would fail.
    const Outcome expected{c.verdict, c.verdict == Verdict::Accepted ? c.word : 0U};
    // The model takes a QString, so each row's UTF-8 bytes are decoded first; a character beyond
    // the basic plane, such as U+1D7CF, reaches it as a UTF-16 surrogate pair.
    const Outcome got = outcome_of(QString::fromUtf8(c.entry));
    // Verdict and word are compared apart, so a failure names which of the two differs.
    EXPECT_EQ(got.verdict, expected.verdict);
    EXPECT_EQ(got.word, expected.word);
}

// Short names keep each table row on one line.
constexpr Verdict accepted = Verdict::Accepted;
constexpr Verdict separated = Verdict::DigitsSeparated;
constexpr Verdict refused = Verdict::NotAWord;

// Accepted rows give the value the lenient reading finds, e.g. "6.5535e4" is 6.5535 × 10⁴ = 65535,
// the largest word; every refused row gives 0, matching the body's expectation.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryModel,
    testing::Values(
        // What the reading finds, and where it stops.
        EntryCase{"EmptyIsZero", "", accepted, 0}, EntryCase{"LettersAreZero", "abc", accepted, 0},
        EntryCase{"StopsAtLetters", "12abc", accepted, 12},
        EntryCase{"SkipsLeadingBlanks", " \t42", accepted, 42},
        EntryCase{"SkipsNoBreakSpace", "\u00a042", accepted, 42},
        EntryCase{"ZeroWidthSpaceEndsTheNumber", "7\u200b8", accepted, 7},
        EntryCase{"TwoSignsAreNoNumber", "--1", accepted, 0},
        EntryCase{"MinusSignCharacterIsNoSign", "\u22125", accepted, 0},
        EntryCase{"PointAloneIsZero", ".", accepted, 0}, EntryCase{"MinusZero", "-0", accepted, 0},
        EntryCase{"ExponentWithoutDigitsEnds", "1e+", accepted, 1},
        EntryCase{"Exponent", "6.5535e4", accepted, 65535},
        EntryCase{"PointThenExponent", "5.e3", accepted, 5000},
        EntryCase{"DecimalPointWithOneDigit", "8.0", accepted, 8},
        EntryCase{"DecimalPointWithFourDigits", "1.0000", accepted, 1},
        EntryCase{"MarkThatOnlyEnds", "12,abc", accepted, 12},
        EntryCase{"UnderflowIsZero", "-1e-400", accepted, 0},
        // Digits of other scripts and full-width forms.
        EntryCase{"ArabicIndicDigits", "\u0662\u0665\u0665", accepted, 255},
        EntryCase{"IdeographicSpaceAndFullWidthDigit", "\u3000\uff17", accepted, 7},
        EntryCase{"FullWidthExponent", "\uff11\uff45\uff13", accepted, 1000},
        EntryCase{"MathematicalDigitOutsideTheBasicPlane", "\U0001D7CF", accepted, 1},
        EntryCase{"SuperscriptIsNoDigit", "\u00b2", accepted, 0},
        // Refused as no whole word.
        EntryCase{"Negative", "-1", refused, 0}, EntryCase{"AboveTheWord", "65536", refused, 0},
        EntryCase{"Fraction", ".5", refused, 0},
        EntryCase{"SmallestSubnormal", "4.9e-324", refused, 0},
        EntryCase{"Overflow", "1e309", refused, 0},
        // Refused as digits parted the way people write them.
        EntryCase{"ThousandsPoint", "1.000", separated, 0},
        EntryCase{"ThousandsPointLaterInTheNumber", "1.5.000", separated, 0},
        EntryCase{"DecimalComma", "2,5", separated, 0},
        EntryCase{"ThinSpaceBetweenDigits", "1\u2009000", separated, 0},
        EntryCase{"ApostropheAndBlankBetweenDigits", "1' 000", separated, 0},
        EntryCase{"CommaAfterTheSign", "-,5", separated, 0},
        EntryCase{"FullWidthComma", "\uff12\uff0c\uff15", separated, 0}),
    testing_support::CaseName());

}  // namespace
}  // namespace coincidenze::entry_model
