# WebAssembly with Debian's emscripten: its own toolchain file. The project
# finds Debian's header-only libraries itself (cmake/header-only.cmake).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
