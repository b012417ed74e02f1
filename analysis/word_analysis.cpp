#include "analysis/word_analysis.hpp"

#include <cmath>

#include "analysis/number_text.hpp"

namespace coincidenze {

namespace {

// 16 one-character digits, 14 blank separators and the bar: 47 characters
// when every digit is a single character, as for every whole input.
constexpr std::size_t single_character_row_size =
    digit_count + (digit_count - 2) * digit_separator.size() + byte_separator.size();

// Room for the input number after its prefix without a second allocation
// for any value up to 2^53 in magnitude.
constexpr std::size_t input_number_room = 24;

}  // namespace

WordAnalysis analyse_word(double y) {
    WordAnalysis result;
    result.input = y;

    // q(k+1) = floor(q(k) / 2) and d(k) = q(k) - 2 q(k+1), in double, so a
    // fraction stays in d0 and a negative y gives its two's complement digits.
    double q = y;
    for (double& digit : result.digits) {
        const double next = std::floor(q / 2.0);
        digit = q - 2.0 * next;
        q = next;
    }

    for (std::size_t k = 0; k < mirror_pair_count; ++k) {
        if (result.digits[k] == result.digits[digit_count - 1 - k]) {
            ++result.coincidences;
        }
    }

    result.row_text.reserve(single_character_row_size);
    for (std::size_t i = 0; i < digit_count; ++i) {
        if (i != 0) {
            result.row_text += (i == mirror_pair_count) ? byte_separator : digit_separator;
        }
        append_number_text(result.row_text, result.digits[digit_count - 1 - i]);
    }

    result.count_text.reserve(count_prefix.size() + 1);
    result.count_text = count_prefix;
    result.count_text += static_cast<char>('0' + result.coincidences);  // 0 ... 8

    result.input_text.reserve(input_prefix.size() + input_number_room);
    result.input_text = input_prefix;
    append_number_text(result.input_text, y);
    return result;
}

}  // namespace coincidenze
