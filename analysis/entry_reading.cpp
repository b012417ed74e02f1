/*
 * Turns a UTF-8 entry into the ASCII text that the number reader understands, then reads it and
 * decides any refusal. Each code point is decoded in turn and replaced from the generated Unicode
 * tables: a decimal digit by its ASCII digit, a blank by a space, a full-width form by its narrow
 * character. read_manual_entry runs this mapping before read_manual_word and the two refusal
 * checks.
 */
#include "analysis/entry_reading.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "analysis/input_word.hpp"
#include "analysis/unicode_tables.hpp"

namespace coincidenze {

namespace {

// One code point decoded from UTF-8, and how many bytes it took; a byte that
// starts no well-formed sequence decodes to nothing and takes one byte.
struct Decoded {
    std::optional<char32_t> code_point;
    // Defaults to one byte, so a returned `{}` skips exactly the byte that failed and the next
    // call starts at the following byte.
    std::size_t length = 1;
};

// Requires at < text.size(); the caller's loop guarantees it.
[[nodiscard]] Decoded decode(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80U) {
        return {.code_point = lead, .length = 1};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        code_point = lead & 0x1FU;
        smallest = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        code_point = lead & 0x0FU;
        smallest = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        code_point = lead & 0x07U;
        smallest = 0x10000;
    } else {
        return {};
    }
    // A sequence cut short by the end of the text decodes to nothing.
    if (text.size() - at < length) {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto continuation = static_cast<unsigned char>(text[at + k]);
        if ((continuation & 0xC0U) != 0x80U) {
            return {};
        }
        code_point = (code_point << 6U) | (continuation & 0x3FU);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates: C0 80 builds 0, below the 0x80
    // minimum for two bytes, so it fails.
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return {};
    }
    return {.code_point = code_point, .length = length};
}

// Expects a valid code point, as narrow_form returns for a decoded one; values of 0x10000 and
// above take four bytes.
void append_utf8(std::string& out, char32_t c) {
    const auto byte = [&out](std::uint32_t value) { out += static_cast<char>(value); };
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80U) {
        byte(code);
    } else if (code < 0x800U) {
        byte(0xC0U | (code >> 6U));
        byte(0x80U | (code & 0x3FU));
    } else if (code < 0x10000U) {
        byte(0xE0U | (code >> 12U));
        byte(0x80U | ((code >> 6U) & 0x3FU));
        byte(0x80U | (code & 0x3FU));
    } else {
        byte(0xF0U | (code >> 18U));
        byte(0x80U | ((code >> 12U) & 0x3FU));
        byte(0x80U | ((code >> 6U) & 0x3FU));
        byte(0x80U | (code & 0x3FU));
    }
}

// Each run of decimal digits holds ten.
constexpr char32_t digits_in_a_run = 10;

}  // namespace

int decimal_digit_value(char32_t c) {
    const auto& zeros = unicode_tables::decimal_zeros;
    // upper_bound needs decimal_zeros sorted ascending; the element before `after` is the largest
    // zero not above c. With a zero at Z, Z + 7 gives 7 and Z + 10 gives -1.
    const auto after = std::upper_bound(zeros.begin(), zeros.end(), c);
    if (after == zeros.begin() || c - *(after - 1) >= digits_in_a_run) {
        return -1;
    }
    return static_cast<int>(c - *(after - 1));
}

bool is_unicode_blank(char32_t c) {
    const auto& blanks = unicode_tables::blanks;
    // Needs the ranges sorted and disjoint; this finds the first range ending at or after c.
    const auto range = std::lower_bound(
        blanks.begin(), blanks.end(), c,
        [](const unicode_tables::CodePointRange& r, char32_t x) { return r.last < x; });
    return range != blanks.end() && range->first <= c;
}

char32_t narrow_form(char32_t c) {
    const auto& forms = unicode_tables::wide_forms;
    const auto form =
        std::lower_bound(forms.begin(), forms.end(), c,
                         [](const unicode_tables::WideForm& f, char32_t x) { return f.wide < x; });
    return form != forms.end() && form->wide == c ? form->narrow : c;
}

std::string entry_for_reading(std::string_view utf8) {
    std::string ascii;
    ascii.reserve(utf8.size());
    // `at` grows by at least one byte per pass, so the loop always ends.
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded decoded = decode(utf8, at);
        if (!decoded.code_point) {
            ascii += utf8[at];
        } else if (const int digit = decimal_digit_value(*decoded.code_point); digit >= 0) {
            ascii += static_cast<char>('0' + digit);
        } else if (is_unicode_blank(*decoded.code_point)) {
            ascii += ' ';
        } else {
            append_utf8(ascii, narrow_form(*decoded.code_point));
        }
        at += decoded.length;
    }
    return ascii;
}

ManualEntry read_manual_entry(std::string_view utf8) {
    const std::string entry = entry_for_reading(utf8);
    // The number is read even when a refusal follows; separated digits are checked before the
    // range, so "1.000" reports the separator refusal.
    ManualEntry result{.y = read_manual_word(entry), .refusal = std::nullopt};
    if (digits_are_separated(entry)) {
        result.refusal = refusal_separated_digits;
    } else if (!is_acceptable_manual_word(result.y)) {
        result.refusal = refusal_not_a_word;
    }
    return result;
}

}  // namespace coincidenze
