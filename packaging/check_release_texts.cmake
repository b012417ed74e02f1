# Checks that the texts which repeat the version and the licence agree with the project: the
# newest debian/changelog entry and the manual page carry the version being built, and
# debian/copyright carries the terms of LICENSE word for word.
#
# Expects SOURCE_DIR and VERSION.

foreach(var SOURCE_DIR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

# Entries are newest first; the first line names the package and its version.
file(STRINGS "${SOURCE_DIR}/debian/changelog" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^coincidenze \\(([^)]*)\\) ")
    message(FATAL_ERROR "debian/changelog does not start with a coincidenze entry: ${first_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR
        "newest debian/changelog entry is ${CMAKE_MATCH_1}, but the project is at ${VERSION}")
endif()

file(STRINGS "${SOURCE_DIR}/packaging/coincidenze.1" th_line REGEX "^\\.TH " ENCODING UTF-8)
if(NOT th_line MATCHES "\"coincidenze ([^\"]*)\"")
    message(FATAL_ERROR "the manual page's .TH line names no version: ${th_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "the manual page is of version ${CMAKE_MATCH_1}, not ${VERSION}")
endif()

# The permission notice of LICENSE, from "Permission" on, against the Expat paragraph of
# debian/copyright, whose lines are indented by one blank and whose blank lines are " .".
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(FIND "${licence}" "Permission is hereby granted" notice_start)
if(notice_start EQUAL -1)
    message(FATAL_ERROR "LICENSE holds no MIT permission notice")
endif()
string(SUBSTRING "${licence}" ${notice_start} -1 notice)
string(STRIP "${notice}" notice)

file(READ "${SOURCE_DIR}/debian/copyright" copyright)
if(NOT copyright MATCHES "\nLicense: Expat\n(( [^\n]*\n)+)")
    message(FATAL_ERROR "debian/copyright has no stand-alone Expat licence paragraph")
endif()
set(paragraph "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n) \\.\n" "\\1\n" paragraph "${paragraph}")
string(REGEX REPLACE "(^|\n) " "\\1" paragraph "${paragraph}")
string(STRIP "${paragraph}" paragraph)
if(NOT paragraph STREQUAL notice)
    message(FATAL_ERROR
        "the Expat text of debian/copyright differs from LICENSE:\n${paragraph}\n---\n${notice}")
endif()
