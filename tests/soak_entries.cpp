#include "tests/soak_entries.hpp"

#include <array>
#include <type_traits>

namespace coincidenze::soak {

namespace {
// Characters random non-ASCII entries are built from; a small set, so the
// glyph caches stop growing during the warm-up.
const QString non_ascii_pool = QString::fromUtf8(
    "\u00a0\u00b0\u00b2\u00bd\u00e0\u00e8\u00e9\u00f9\u0301\u0394\u03a5\u0661\u0662\u200b"
    "\u202e\u2168\u2212\u4e00\u4e8c\u4e09\uff11\uff12");

}  // namespace

const QStringList& listed_entries() {
    // Also so that the fonts of their characters are loaded before the soak
    // takes its first memory sample.
    static const QStringList entries{
        QStringLiteral("0"),
        QStringLiteral("65535"),
        QStringLiteral("65536"),
        QStringLiteral("65534"),
        QStringLiteral("-1"),
        QStringLiteral("-0"),
        QStringLiteral("+0"),
        QStringLiteral("255.5"),
        QStringLiteral("65535.0"),
        QStringLiteral("65535.5"),
        QStringLiteral("6.5535e4"),
        QStringLiteral("6.5536E4"),
        QStringLiteral("1e308"),
        QStringLiteral("-1e308"),
        QStringLiteral("1e309"),
        QStringLiteral("1.7976931348623157e308"),
        QStringLiteral("1e-308"),
        QStringLiteral("4.9e-324"),
        QStringLiteral("1e-400"),
        QStringLiteral("-1e-400"),
        QStringLiteral("0.1"),
        QStringLiteral(".5"),
        QStringLiteral("5."),
        QStringLiteral("1e"),
        QStringLiteral("1e+"),
        QStringLiteral("e5"),
        QStringLiteral("--1"),
        QStringLiteral("0x10"),
        QStringLiteral("inf"),
        QStringLiteral("nan"),
        QStringLiteral("1,5"),
        QStringLiteral("1 000"),
        QStringLiteral("1.000"),
        QStringLiteral("65.535"),
        QStringLiteral("2,5"),
        QString::fromUtf8("1\u202f000"),
        QStringLiteral("12abc"),
        QStringLiteral("   42"),
        QStringLiteral("  4.2e1  "),
        QStringLiteral("000000065535"),
        QStringLiteral(""),
        QStringLiteral(" "),
        QString::fromUtf8("\u00a042"),            // no-break space before the digits
        QString::fromUtf8("\u0661\u0662"),        // Arabic-Indic digits
        QString::fromUtf8("\uff11\uff12"),        // fullwidth digits
        QString::fromUtf8("\u22125"),             // minus sign
        QString::fromUtf8("5\u00b0"),             // degree sign
        QString::fromUtf8("\u00bd"),              // vulgar fraction one half
        QString::fromUtf8("\u00b2"),              // superscript two
        QString::fromUtf8("\u2168"),              // Roman numeral nine
        QString::fromUtf8("3\u0301"),             // combining acute accent
        QString::fromUtf8("7\u200b"),             // zero-width space
        QString::fromUtf8("\u202e123"),           // right-to-left override
        QString::fromUtf8("citt\u00e0"),          // Latin-1 letter
        QString::fromUtf8("\u4e00\u4e8c\u4e09"),  // CJK numerals
        QString::fromUtf8("\xf0\x9f\x98\x80"
                          "12"),                // emoji, a surrogate pair
        QString::fromUtf8("\xf0\x9d\x9f\x8f"),  // mathematical bold digit one
        QString::fromUtf8("\u0394\u03a5 = 1"),  // Greek
    };
    return entries;
}

template <class T>
T EntryGenerator::uniform(T low, T high) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::uniform_real_distribution<T>(low, high)(m_rng);
    } else {
        return std::uniform_int_distribution<T>(low, high)(m_rng);
    }
}

QString EntryGenerator::next() {
    enum Kind {
        Whole,
        NearTop,
        Listed,
        LeadingBlanks,
        Exponent,
        AsciiNoise,
        NonAscii,
        Decimal,
        Long
    };
    // Entries of thousands of characters are rare: every one re-lays out
    // Text1 on each keystroke.
    static constexpr std::array weights{2.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.1};
    switch (
        static_cast<Kind>(std::discrete_distribution<int>(weights.begin(), weights.end())(m_rng))) {
        case Whole:
            return QString::number(uniform(0, 70'000));
        case NearTop:
            return QString::number(65'535 + uniform(-3, 3));
        case Listed:
            return listed_entries().at(uniform<qsizetype>(0, listed_entries().size() - 1));
        case LeadingBlanks:
            return QString(uniform(1, 6), u' ') + QString::number(uniform(0, 70'000));
        case Exponent:
            return QStringLiteral("%1%2e%3")
                .arg(uniform(-9, 9))
                .arg(chance(0.5) ? QStringLiteral(".") + QString::number(uniform(0, 999))
                                 : QString())
                .arg(uniform(-330, 330));
        case AsciiNoise: {
            const QString alphabet = QStringLiteral("0123456789 .eE+-xabc,");
            QString text;
            for (int n = uniform(0, 24); n > 0; --n) {
                text += alphabet.at(uniform<qsizetype>(0, alphabet.size() - 1));
            }
            return text;
        }
        case NonAscii: {
            ++m_non_ascii_entries;
            QString text;
            for (int n = uniform(1, 12); n > 0; --n) {
                text += chance(0.5)
                            ? QChar(u'0' + uniform(0, 9))
                            : non_ascii_pool.at(uniform<qsizetype>(0, non_ascii_pool.size() - 1));
            }
            return text;
        }
        case Decimal:
            return QString::number(uniform(0.0, 70'000.0), 'f', uniform(0, 3));
        case Long:
            break;
    }
    // Thousands of characters: long runs of zeros before a small number, of
    // blanks, of nines, or digits with a far exponent.
    ++m_long_entries;
    const qsizetype length = uniform<qsizetype>(1'000, 6'000);
    switch (uniform(0, 4)) {
        case 0:
            return QString(length, u'0') + QString::number(uniform(0, 65'535));
        case 1:
            return QString(length, u' ') + QString::number(uniform(0, 65'535));
        case 2:
            return QString(length, u'9');
        case 3:
            return QStringLiteral("1") + QString(length, u'0') + QStringLiteral("e-%1").arg(length);
        default: {
            QString digits;
            digits.reserve(length);
            for (qsizetype i = 0; i < length; ++i) {
                digits += QChar(u'0' + uniform(0, 9));
            }
            return digits;
        }
    }
}

}  // namespace coincidenze::soak
