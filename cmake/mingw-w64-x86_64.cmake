# Cross-compiles for 64-bit Windows with Debian's MinGW-w64. The posix
# flavour of the compiler is the one with std::thread and std::mutex, which
# Qt needs. The same file builds the static Qt (scripts/build-windows.sh) and
# the program (the `windows` preset), so both agree on the compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Programs run on this machine; libraries, headers and CMake packages are the
# target's: MinGW's own, and those under the prefixes the build is given
# (the static Qt and GoogleTest built for Windows), which must therefore be
# search roots as well.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, winpthread) linked in, so a
# program needs no DLL but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
