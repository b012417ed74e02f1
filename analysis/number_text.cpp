#include "analysis/number_text.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <cmath>
#include <iterator>

namespace coincidenze {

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
    // Whole values are written in their exact plain digits: as an integer
    // where one holds them, every word among them, else in fixed notation
    // with no fraction digits (1e20 would be "1e+20" in the shortest form).
    // Every other value takes {fmt}'s shortest form. The formats are
    // compiled, so no format string is parsed while running.
    const auto to = std::back_inserter(out);
    if (std::isfinite(value) && std::trunc(value) == value) {
        constexpr double integer_limit = 0x1p63;  // 2^63: the doubles a long long holds are below
        if (std::abs(value) < integer_limit) {
            fmt::format_to(to, FMT_COMPILE("{}"), static_cast<long long>(value));
        } else {
            fmt::format_to(to, FMT_COMPILE("{:.0f}"), value);
        }
        return;
    }
    fmt::format_to(to, FMT_COMPILE("{}"), value);
}

std::string number_text(double value) {
    std::string text;
    append_number_text(text, value);
    return text;
}

}  // namespace coincidenze
