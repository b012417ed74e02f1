#pragma once

// An independent model of what a click in manual mode makes of Text1's
// entry, for the tests. It works from the entry's characters with rules of
// its own; it takes from Qt only the Unicode table of decimal digits and
// Qt's own number conversion (not the one the window reads with) for the
// value of the numeral it finds. Nothing of the window's reading, so a fault
// there cannot hide in its own reflection.

#include <QString>
#include <cstdint>

namespace coincidenze::entry_model {

enum class Verdict {
    // A whole number from 0 to 65535: the cycle shows `word`.
    Accepted,
    // Refused with the hint to write the digits alone: a thousands point
    // (a point and exactly three digits), or a comma, apostrophe or blanks
    // between digits.
    DigitsSeparated,
    // Refused: negative, above 65535, fractional or too large for a double.
    NotAWord,
};

struct Outcome {
    Verdict verdict = Verdict::Accepted;
    std::uint32_t word = 0;  // Accepted only
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// What a click in manual mode does with `entry`:
// - every decimal digit of any script counts as its ASCII digit, every
//   Unicode blank as a blank, and the full-width forms of ASCII as ASCII;
// - blanks are skipped, then one sign; the numeral is digits with at most
//   one point (a digit on at least one side of it), then an exponent where
//   'e' or 'E' and an optional sign are followed by a digit. Whatever comes
//   after the numeral is ignored, and no numeral at all is 0;
// - a value too small for a double is zero, one too large is refused.
[[nodiscard]] Outcome outcome_of(const QString& entry);

}  // namespace coincidenze::entry_model
