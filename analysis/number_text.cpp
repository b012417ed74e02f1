#include "analysis/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace coincidenze {

namespace {

// The longest whole double in fixed notation is DBL_MAX: 309 digits, a sign
// and room to spare. Shortest scientific forms are far shorter.
constexpr std::size_t buffer_size = 330;

}  // namespace

void append_number_text(std::string& out, double value) {
    // The digits of whole words are 0 or 1: sixteen of them in every row,
    // written without a conversion.
    if (value == 0.0) {
        out += '0';  // also for -0.0: a zero shows no sign
        return;
    }
    if (value == 1.0) {
        out += '1';
        return;
    }
    if (std::isnan(value)) {
        out += "nan";  // whatever its sign bit
        return;
    }
    std::array<char, buffer_size> buffer;  // written by to_chars before it is read
    char* const first = buffer.data();
    char* const last = first + buffer.size();
    // Fixed notation keeps a whole value in plain digits (1e20 would be
    // "1e+20" in the shortest form); every other value takes its shortest form.
    const bool whole = std::isfinite(value) && std::trunc(value) == value;
    const std::to_chars_result result =
        whole ? std::to_chars(first, last, value, std::chars_format::fixed)
              : std::to_chars(first, last, value);
    out.append(first, result.ptr);
}

std::string number_text(double value) {
    std::string text;
    append_number_text(text, value);
    return text;
}

}  // namespace coincidenze
