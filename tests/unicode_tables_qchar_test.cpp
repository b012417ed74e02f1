// The entry reading's tables, generated from Unicode's data files, against
// Qt's own Unicode tables, code point by code point: the window read digits,
// blanks and full-width forms through QChar before the reading moved into
// the analysis, and must read every one of them as it did.

#include <gtest/gtest.h>

#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>

#include "analysis/entry_reading.hpp"

namespace coincidenze {
namespace {

constexpr char32_t last_code_point = 0x10FFFF;

[[nodiscard]] bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Qt's Unicode tables may be of an older version than the data files (Qt 6.4
// has Unicode 14, Debian 12's unicode-data 15): characters added since are
// unknown to Qt, and only there may the two differ.
[[nodiscard]] bool known_to_qt(char32_t c) {
    return QChar::unicodeVersion(c) != QChar::Unicode_Unassigned;
}

[[nodiscard]] int qt_digit_value(char32_t c) {
    return QChar::category(c) == QChar::Number_DecimalDigit ? QChar::digitValue(c) : -1;
}

[[nodiscard]] char32_t qt_narrow_form(char32_t c) {
    if (QChar::decompositionTag(c) != QChar::Wide) {
        return c;
    }
    const QList<uint> narrow = QChar::decomposition(c).toUcs4();
    return narrow.size() == 1 ? narrow.front() : c;
}

TEST(UnicodeTablesAgainstQt, EveryCodePoint) {
    for (char32_t c = 0; c <= last_code_point; ++c) {
        if (is_surrogate(c)) {
            continue;
        }
        const bool agrees = decimal_digit_value(c) == qt_digit_value(c) &&
                            is_unicode_blank(c) == QChar::isSpace(c) &&
                            narrow_form(c) == qt_narrow_form(c);
        ASSERT_TRUE(agrees || !known_to_qt(c))
            << "U+" << std::hex << static_cast<std::uint32_t>(c) << ": digit "
            << decimal_digit_value(c) << " (Qt " << qt_digit_value(c) << "), blank "
            << is_unicode_blank(c) << " (Qt " << QChar::isSpace(c) << "), narrow form U+"
            << static_cast<std::uint32_t>(narrow_form(c)) << " (Qt U+"
            << static_cast<std::uint32_t>(qt_narrow_form(c)) << ")";
    }
}

}  // namespace
}  // namespace coincidenze
