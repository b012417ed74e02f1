# WebAssembly with Debian's emscripten: its own toolchain file, and Debian's
# header-only libraries found the way the other cross-build finds them.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian-header-only.cmake)
