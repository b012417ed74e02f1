# WebAssembly with Debian's emscripten: its own toolchain file. The project
# finds Debian's header-only libraries the way every cross-build does.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
