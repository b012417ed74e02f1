#include "window/entry_text.hpp"

#include <QList>

namespace coincidenze {

std::string entry_for_reading(const QString& entry) {
    QString ascii;
    ascii.reserve(entry.size());
    for (const char32_t c : entry.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            ascii += QChar(u'0' + QChar::digitValue(c));
        } else if (QChar::isSpace(c)) {
            ascii += u' ';
        } else if (QChar::decompositionTag(c) == QChar::Wide) {
            ascii += QChar::decomposition(c);
        } else {
            ascii += QString::fromUcs4(&c, 1);
        }
    }
    return ascii.toStdString();
}

}  // namespace coincidenze
