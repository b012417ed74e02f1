# Debian's header-only libraries, found on the build machine for every
# target. Their headers are the same whatever the target, but they sit in the
# build machine's /usr/include beside glibc's C headers, which must never
# come before a cross-build target's own (MinGW-w64's, emscripten's). So the
# search looks in the build machine's folders whatever the toolchain's roots
# (NO_CMAKE_FIND_ROOT_PATH), and the build reads the library through a folder
# of its own, in the build tree, that holds a link to the library's folder
# and nothing else.
#
#   coincidenze_header_only(TARGET HEADER)
#       finds HEADER (a path such as fmt/format.h, whose first part is the
#       library's folder) and defines TARGET, an imported INTERFACE target
#       whose include folder is a system one, so its code is not held to the
#       project's warnings.
function(coincidenze_header_only target header)
    string(REGEX REPLACE "/.*" "" folder "${header}")
    string(TOUPPER "COINCIDENZE_${folder}_INCLUDE_DIR" variable)
    find_path(${variable} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(staged ${CMAKE_BINARY_DIR}/header-only/${folder})
    file(MAKE_DIRECTORY ${staged})
    file(CREATE_LINK ${${variable}}/${folder} ${staged}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged})
endfunction()
