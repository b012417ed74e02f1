#include "tests/support/entry_model.hpp"

#include <QChar>
#include <QList>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace coincidenze::entry_model {

namespace {

// Unicode's White_Space characters, listed here rather than asked of a
// table: the separators (Zs, Zl, Zp) and the ASCII and Latin-1 controls
// that count as blanks.
constexpr std::array<char32_t, 25> unicode_blanks{
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

// The full-width forms of the printable ASCII characters '!' ... '~' sit
// at this distance above them.
constexpr char32_t full_width_first = 0xFF01;
constexpr char32_t full_width_last = 0xFF5E;
constexpr char32_t full_width_offset = 0xFEE0;

// Stands for every character the reading has no use for.
constexpr char unusable = '?';

[[nodiscard]] bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// The entry one byte per character, as the reading sees it: ASCII digits,
// blanks, ASCII punctuation and letters, and `unusable` for the rest.
[[nodiscard]] std::string as_read(const QString& entry) {
    std::string seen;
    for (const char32_t c : entry.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            seen += static_cast<char>('0' + QChar::digitValue(c));
        } else if (std::find(unicode_blanks.begin(), unicode_blanks.end(), c) !=
                   unicode_blanks.end()) {
            seen += ' ';
        } else if (c >= full_width_first && c <= full_width_last) {
            seen += static_cast<char>(c - full_width_offset);
        } else if (c < 0x80) {
            seen += static_cast<char>(c);
        } else {
            seen += unusable;
        }
    }
    return seen;
}

// How many ASCII digits `text` starts with.
[[nodiscard]] std::size_t digit_run(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), is_ascii_digit) -
                                    text.begin());
}

[[nodiscard]] bool is_parting_mark(char c) {
    return c == ',' || c == '\'' || c == ' ';
}

// `text` starts where the numeral may start, past the blanks and the sign.
// Italian readers part digits with a point before each group of three and
// with a decimal comma; English and Swiss ones with commas, apostrophes or
// blanks. Each is refused where digits follow it.
[[nodiscard]] bool digits_parted(std::string_view text) {
    const std::size_t run = static_cast<std::size_t>(
        std::find_if(text.begin(), text.end(),
                     [](char c) { return !is_ascii_digit(c) && c != '.'; }) -
        text.begin());
    for (std::size_t at = text.find('.'); at < run; at = text.find('.', at + 1)) {
        if (digit_run(text.substr(at + 1)) == 3) {
            return true;
        }
    }
    std::string_view rest = text.substr(run);
    if (rest.empty() || !is_parting_mark(rest.front())) {
        return false;
    }
    while (!rest.empty() && is_parting_mark(rest.front())) {
        rest.remove_prefix(1);
    }
    return !rest.empty() && is_ascii_digit(rest.front());
}

// The number the numeral at the start of `text` (past the blanks, the sign
// included) stands for; 0 where there is none, +/-infinity past a double.
[[nodiscard]] double numeral_value(std::string_view text) {
    std::string numeral;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        numeral += text.front();
        text.remove_prefix(1);
    }
    const std::size_t whole = digit_run(text);
    std::size_t fraction = 0;
    const bool point = whole < text.size() && text[whole] == '.';
    if (point) {
        fraction = digit_run(text.substr(whole + 1));
    }
    if (whole == 0 && fraction == 0) {
        return 0.0;
    }
    // Written out in full, whichever parts the entry left out: "5." and
    // ".5" become 5.0 and 0.5.
    numeral += whole == 0 ? std::string_view("0") : text.substr(0, whole);
    numeral += '.';
    numeral += fraction == 0 ? std::string_view("0") : text.substr(whole + 1, fraction);
    std::string_view after = text.substr(whole + (point ? 1 + fraction : 0));
    if (after.size() >= 2 && (after[0] == 'e' || after[0] == 'E')) {
        const bool signed_exponent = after[1] == '+' || after[1] == '-';
        const std::string_view digits = after.substr(signed_exponent ? 2 : 1);
        if (const std::size_t count = digit_run(digits); count > 0) {
            numeral += 'e';
            numeral += signed_exponent ? std::string_view(after.substr(1, 1)) : std::string_view();
            numeral += digits.substr(0, count);
        }
    }
    bool converted = false;
    const double value = QLocale::c().toDouble(
        QString::fromLatin1(numeral.data(), static_cast<qsizetype>(numeral.size())), &converted);
    // Qt reports both ends of the range as failures: infinity past the
    // largest double, zero below the smallest.
    if (!converted && std::isfinite(value)) {
        return numeral.front() == '-' ? -0.0 : 0.0;
    }
    return value;
}

}  // namespace

Outcome outcome_of(const QString& entry) {
    const std::string seen = as_read(entry);
    // Past the blanks: where the numeral, sign included, starts.
    std::string_view numeral = seen;
    numeral.remove_prefix(std::min(numeral.find_first_not_of(' '), numeral.size()));
    std::string_view unsigned_part = numeral;
    if (!unsigned_part.empty() && (unsigned_part.front() == '+' || unsigned_part.front() == '-')) {
        unsigned_part.remove_prefix(1);
    }
    if (digits_parted(unsigned_part)) {
        return {Verdict::DigitsSeparated};
    }
    const double value = numeral_value(numeral);
    if (!(value >= 0.0 && value <= 65535.0) || std::floor(value) != value) {
        return {Verdict::NotAWord};
    }
    return {Verdict::Accepted, static_cast<std::uint32_t>(value)};
}

}  // namespace coincidenze::entry_model
