#include "analysis/number_text.hpp"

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
    // Fixed notation with no fraction digits keeps a whole value in its exact
    // plain digits (1e20 would be "1e+20" in the shortest form); every other
    // value takes {fmt}'s shortest form.
    const bool whole = std::isfinite(value) && std::trunc(value) == value;
    if (whole) {
        fmt::format_to(std::back_inserter(out), "{:.0f}", value);
    } else {
        fmt::format_to(std::back_inserter(out), "{}", value);
    }
}

std::string number_text(double value) {
    std::string text;
    append_number_text(text, value);
    return text;
}

}  // namespace coincidenze
