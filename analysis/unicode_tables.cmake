# Writes OUTPUT, the C++ tables of the characters that the entry reading maps
# to ASCII, from Unicode's own data: UNICODE_DATA (UnicodeData.txt) and
# PROP_LIST (PropList.txt), as Debian's unicode-data package installs them.
# Run as cmake -DUNICODE_DATA=... -DPROP_LIST=... -DOUTPUT=... -P this file.

function(hex_literal value out)
    string(TOUPPER "${value}" value)
    set(${out} "0x${value}" PARENT_SCOPE)
endfunction()

file(STRINGS "${PROP_LIST}" version_line LIMIT_COUNT 1 REGEX "^# PropList-")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version_line}")
if(NOT version)
    message(FATAL_ERROR "${PROP_LIST} names no Unicode version in its first line")
endif()

# Decimal digits (General_Category Nd) come in runs of ten, 0 to 9 in order;
# Unicode promises it, and the reading relies on it, so it is checked here.
file(STRINGS "${UNICODE_DATA}" digit_lines REGEX "^[0-9A-F]+;[^;]*;Nd;")
set(zeros "")
set(expected_next "")
set(expected_value 10)
foreach(line IN LISTS digit_lines)
    if(NOT line MATCHES "^([0-9A-F]+);[^;]*;Nd;[^;]*;[^;]*;[^;]*;([0-9]);")
        message(FATAL_ERROR "a decimal digit without a digit value: ${line}")
    endif()
    set(code "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    math(EXPR point "0x${code}")
    if(value EQUAL 0)
        if(NOT expected_value EQUAL 10)
            message(FATAL_ERROR "a run of decimal digits ends before 9 at U+${code}")
        endif()
        math(EXPR zero "0x${code}" OUTPUT_FORMAT HEXADECIMAL)
        list(APPEND zeros "${zero}")
    elseif(NOT value EQUAL expected_value OR NOT point EQUAL expected_next)
        message(FATAL_ERROR "U+${code} breaks its run of ten decimal digits")
    endif()
    math(EXPR expected_next "${point} + 1")
    math(EXPR expected_value "${value} + 1")
endforeach()
if(NOT expected_value EQUAL 10)
    message(FATAL_ERROR "the last run of decimal digits ends before 9")
endif()

# Blanks: the White_Space property, single code points and ranges.
file(STRINGS "${PROP_LIST}" space_lines REGEX "^[0-9A-F.]+ *; White_Space ")
set(blank_ranges "")
foreach(line IN LISTS space_lines)
    if(NOT line MATCHES "^([0-9A-F]+)(\\.\\.([0-9A-F]+))? *;")
        message(FATAL_ERROR "unreadable White_Space line: ${line}")
    endif()
    set(last "${CMAKE_MATCH_3}")
    if(NOT last)
        set(last "${CMAKE_MATCH_1}")
    endif()
    hex_literal("${CMAKE_MATCH_1}" first)
    hex_literal("${last}" last)
    list(APPEND blank_ranges "{${first}, ${last}}")
endforeach()

# Full-width forms: every <wide> compatibility decomposition, one character
# each.
file(STRINGS "${UNICODE_DATA}" wide_lines REGEX "^[0-9A-F]+;[^;]*;[^;]*;[^;]*;[^;]*;<wide> ")
set(wide_pairs "")
foreach(line IN LISTS wide_lines)
    if(NOT line MATCHES "^([0-9A-F]+);[^;]*;[^;]*;[^;]*;[^;]*;<wide> ([0-9A-F]+);")
        message(FATAL_ERROR "a <wide> form of more than one character: ${line}")
    endif()
    hex_literal("${CMAKE_MATCH_1}" wide)
    hex_literal("${CMAKE_MATCH_2}" narrow)
    list(APPEND wide_pairs "{${wide}, ${narrow}}")
endforeach()

list(LENGTH zeros zero_count)
list(LENGTH blank_ranges blank_count)
list(LENGTH wide_pairs wide_count)
list(JOIN zeros ",\n    " zeros)
list(JOIN blank_ranges ",\n    " blank_ranges)
list(JOIN wide_pairs ",\n    " wide_pairs)
file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [=[
// Generated at build time by analysis/unicode_tables.cmake from Unicode
// @version@'s UnicodeData.txt and PropList.txt. Every table is ascending.
#pragma once

#include <array>

namespace coincidenze::unicode_tables {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

struct WideForm {
    char32_t wide;
    char32_t narrow;
};

// The digit zero of each run of ten decimal digits (General_Category Nd).
inline constexpr std::array<char32_t, @zero_count@> decimal_zeros{
    @zeros@};

// The White_Space property, as first and last code point of each range.
inline constexpr std::array<CodePointRange, @blank_count@> blanks{{
    @blank_ranges@}};

// Each <wide> compatibility decomposition: the full-width form and the one
// character it stands for.
inline constexpr std::array<WideForm, @wide_count@> wide_forms{{
    @wide_pairs@}};

}  // namespace coincidenze::unicode_tables
]=])
