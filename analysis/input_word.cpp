#include "analysis/input_word.hpp"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace coincidenze {

namespace {

// 2^-24: turns the top 24 bits of a 64-bit value into a fraction below 1
// that a float holds exactly.
constexpr float fraction_unit = 1.0F / 16777216.0F;
constexpr int fraction_bits = 24;

[[nodiscard]] constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Marks that part the digits of a number in the ways people write it, and
// that the reading never continues across: the decimal or thousands comma,
// the Swiss thousands apostrophe and the blank.
[[nodiscard]] constexpr bool is_parting_mark(char c) {
    return c == ',' || c == '\'' || is_blank(c);
}

// Italian writing groups thousands in threes after a point.
constexpr std::size_t thousands_group = 3;

// Past the leading blanks and one sign: where the numeral itself starts.
struct Start {
    std::size_t at = 0;
    bool negative = false;
};

[[nodiscard]] Start numeral_start(std::string_view text) {
    Start start;
    while (start.at < text.size() && is_blank(text[start.at])) {
        ++start.at;
    }
    if (start.at < text.size() && (text[start.at] == '+' || text[start.at] == '-')) {
        start.negative = text[start.at] == '-';
        ++start.at;
    }
    return start;
}

}  // namespace

std::uint64_t mix_seed(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

float random_fraction(std::uint64_t seed) {
    const auto top_bits = static_cast<std::uint32_t>(mix_seed(seed) >> (64 - fraction_bits));
    return static_cast<float>(top_bits) * fraction_unit;
}

double random_word_from_seed(std::uint64_t seed) {
    return std::floor(static_cast<double>(random_fraction(seed)) * random_word_scale);
}

double draw_random_word() {
    // Clocks step coarsely in places: browsers round their timers to between
    // 5 us and 100 ms, and Windows' system clock steps in 100 ns. Two draws
    // within one step would reseed alike and repeat the word, so a reading
    // that has not passed the last seed takes the seed after it.
    static std::uint64_t last_seed = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    last_seed = std::max(static_cast<std::uint64_t>(nanoseconds), last_seed + 1);
    return random_word_from_seed(last_seed);
}

double read_manual_word(std::string_view text) {
    const Start start = numeral_start(text);
    // A numeral starts with a digit or a point; from_chars alone would also
    // read "inf" and "nan", which are no numbers to type here.
    if (start.at == text.size() || !(is_digit(text[start.at]) || text[start.at] == '.')) {
        return 0.0;
    }
    double value = 0.0;
    // fast_float, unlike std::from_chars, takes a numeral out of a double's
    // range to the infinity or the zero it rounds to rather than failing.
    const fast_float::from_chars_result read =
        fast_float::from_chars(text.data() + start.at, text.data() + text.size(), value);
    if (read.ec != std::errc()) {
        return 0.0;  // a point with no digit beside it
    }
    return start.negative ? -value : value;
}

bool digits_are_separated(std::string_view text) {
    for (std::size_t i = numeral_start(text).at; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            continue;
        }
        if (c == '.') {
            std::size_t digits = 0;
            while (i + 1 + digits < text.size() && is_digit(text[i + 1 + digits])) {
                ++digits;
            }
            if (digits == thousands_group) {
                return true;
            }
            continue;  // a decimal point, which the reading takes as one
        }
        if (!is_parting_mark(c)) {
            return false;
        }
        while (i < text.size() && is_parting_mark(text[i])) {
            ++i;
        }
        return i < text.size() && is_digit(text[i]);
    }
    return false;
}

bool is_acceptable_manual_word(double y) {
    return std::isfinite(y) && y >= 0.0 && y <= largest_manual_word && std::trunc(y) == y;
}

}  // namespace coincidenze
