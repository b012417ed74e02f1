#pragma once

// An independent model of one sixteen-digit word for the tests: digits by
// integer bit operations, nothing from the analysis library, so a fault there
// cannot hide in its own reflection.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace coincidenze::word_model {

inline constexpr std::string_view count_prefix = "n\u00b0 coincidenze = ";
inline constexpr std::string_view input_prefix = "Numero all'ingresso del calcolatore:  Y =  ";

// d15 first, in the order the row shows them.
using Digits = std::array<int, 16>;

[[nodiscard]] constexpr Digits digits_of(std::uint32_t word) {
    Digits digits{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        digits.at(i) = static_cast<int>((word >> (15U - i)) & 1U);
    }
    return digits;
}

// The row from a word's digits: two blanks inside a byte, " | " between.
[[nodiscard]] inline std::string row_of(const Digits& digits) {
    std::string row;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0) {
            row += (i == 8) ? " | " : "  ";
        }
        row += static_cast<char>('0' + digits.at(i));
    }
    return row;
}

[[nodiscard]] inline std::string row_of(std::uint32_t word) {
    return row_of(digits_of(word));
}

// Pairs of mirror digits that are equal, 0 ... 8.
[[nodiscard]] constexpr int coincidences_of(const Digits& digits) {
    int equal = 0;
    for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        equal += digits.at(i) == digits.at(digits.size() - 1 - i) ? 1 : 0;
    }
    return equal;
}

[[nodiscard]] constexpr int coincidences_of(std::uint32_t word) {
    return coincidences_of(digits_of(word));
}

[[nodiscard]] inline std::string count_text_of(std::uint32_t word) {
    return std::string(count_prefix) + std::to_string(coincidences_of(word));
}

[[nodiscard]] inline std::string input_text_of(std::uint32_t word) {
    return std::string(input_prefix) + std::to_string(word);
}

// What a screen reader is told of a cycle on `word`, in words that survive
// its usual punctuation level: the count and the noun (singular for one),
// the sixteen digits d15 first, spaced, with a comma between the bytes, and
// "Y uguale" and the word; the three parts end in full stops but the last.
[[nodiscard]] inline std::string announcement_of(std::uint32_t word) {
    const int count = coincidences_of(word);
    std::string said = std::to_string(count) + (count == 1 ? " coincidenza. " : " coincidenze. ");
    const Digits digits = digits_of(word);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0) {
            said += (i == 8) ? ", " : " ";
        }
        said += static_cast<char>('0' + digits.at(i));
    }
    return said + ". Y uguale " + std::to_string(word);
}

// The digits a row shows, or nullopt unless it is sixteen 0/1 digits with
// two blanks inside each byte and " | " between the bytes.
[[nodiscard]] inline std::optional<Digits> digits_shown(std::string_view row) {
    Digits digits{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0) {
            const std::string_view separator = (i == 8) ? " | " : "  ";
            if (row.substr(at, separator.size()) != separator) {
                return std::nullopt;
            }
            at += separator.size();
        }
        if (at >= row.size() || (row[at] != '0' && row[at] != '1')) {
            return std::nullopt;
        }
        digits.at(i) = row[at] == '1' ? 1 : 0;
        ++at;
    }
    return at == row.size() ? std::optional<Digits>(digits) : std::nullopt;
}

// Y as the input line shows it: the prefix, then a word in plain digits
// with no leading zero; nullopt for anything else.
[[nodiscard]] inline std::optional<std::uint32_t> word_shown(std::string_view input_line) {
    if (input_line.substr(0, input_prefix.size()) != input_prefix) {
        return std::nullopt;
    }
    const std::string_view digits = input_line.substr(input_prefix.size());
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::uint32_t y = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        y = y * 10U + static_cast<std::uint32_t>(c - '0');
    }
    return y <= 65535U ? std::optional<std::uint32_t>(y) : std::nullopt;
}

}  // namespace coincidenze::word_model
