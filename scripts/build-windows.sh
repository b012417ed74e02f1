#!/usr/bin/env bash
# Builds the program for 64-bit Windows on this Debian machine and makes its
# installer and a portable .zip; prints the installer's path,
# build/windows/coincidenze-VERSION-setup.exe, as the last line on standard
# output (the build's log goes to standard error).
# Usage: scripts/build-windows.sh [--cache-only]
#   --cache-only  builds (or finds) the cached Qt and GoogleTest and stops
#                 there, printing nothing: CI starts it early, in the
#                 background, so that the long Qt build fills the time the
#                 other steps spend waiting.
#
# Qt for Windows is not packaged in Debian, so the first run builds one: the
# source of Debian's qt6-base, the very version the Linux build uses, cross-
# compiled with MinGW-w64 as a small static Qt (Core, Gui, Widgets, Test; the
# windows and offscreen platforms), with Debian's own moc, rcc and uic as its
# host tools. It goes into a cache folder named after the Qt version and a
# hash of everything that shapes it (configure options, toolchain file,
# compiler), so later runs reuse it and any change builds a new one. The
# folder is $COINCIDENZE_CACHE_DIR, else ~/.cache/coincidenze (or under
# $XDG_CACHE_HOME).
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

log() { printf 'build-windows: %s\n' "$*" >&2; }

cache_only=false
case "${1-}" in
    "") ;;
    --cache-only) cache_only=true ;;
    *) echo "usage: scripts/build-windows.sh [--cache-only]" >&2; exit 2 ;;
esac

# A build cut short leaves neither its sources nor a half-filled prefix that
# could pass for a finished one (those lack .complete and are rebuilt).
work=""
trap '[[ -z "$work" ]] || rm -rf "$work"' EXIT

bash scripts/install-deps.sh windows >&2

cache="${COINCIDENZE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/coincidenze}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="$(nproc)"

qt_version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
# A small Qt: what the window, its tests and its two platforms need. Direct2D
# is off (its plugin is not needed), and Qt 6.4 then needs DirectWrite off
# too, or programs fail to link; Debian's source has no 3rdparty/wintab, so
# tablet events are off. Turning off the widgets and services the program
# never uses would save about an eighth of the build's steps (879 of 984),
# but Qt 6.4 does not build without some of them (its widgets'
# compat/removed_api.cpp includes qtoolbar.h whatever the features, and
# qapplication.cpp fails to compile without graphicsview), so they stay.
qt_options=(
    -release -static -nomake examples -nomake tests
    -qt-host-path /usr
    -no-opengl -no-dbus -no-feature-vulkan
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport
    -no-feature-concurrent
    -no-feature-direct2d -no-feature-directwrite -no-feature-tabletevent
    -qt-zlib -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)
# Debian keeps the host Qt's CMake packages in the multiarch folder, where a
# search for Windows' packages does not look.
host_cmake_dir="/usr/lib/$(dpkg-architecture -q DEB_HOST_MULTIARCH)/cmake"
qt_cmake_options=(-G Ninja -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir")
# Its first line, taken without a pipe that head would leave early.
compiler_version="$(x86_64-w64-mingw32-g++-posix --version)"
compiler_version="${compiler_version%%$'\n'*}"
# The toolchain file counts by its content, not its path, so that every
# clone of the project shares one Qt.
qt_key="$(
    {
        echo "$qt_version"
        printf '%s\n' "${qt_options[@]}" "${qt_cmake_options[@]}"
        echo "$compiler_version"
        cat "$toolchain"
    } | sha256sum | cut -c 1-16
)"
qt_prefix="$cache/qt-${qt_version%%+*}-windows-$qt_key"

# Debian's source package, fetched through a private apt state with deb-src
# entries for the machine's own mirrors, so the machine's apt configuration
# and package lists stay as they were.
fetch_qt_source() {
    local into="$1" apt_dir
    apt_dir="$into/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
    : >"$apt_dir/sources.list"
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$file" ]] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt_dir/sources.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$file" ]] || continue
        # Entries switched off with Enabled: no stay off.
        sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
    done
    local apt_options=(
        -o Dir::Etc::SourceList="$apt_dir/sources.list"
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
        -o Dir::State::Lists="$apt_dir/lists"
        -o Dir::Cache::Archives="$apt_dir/archives"
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
        -o APT::Sandbox::User=root
    )
    apt-get "${apt_options[@]}" -qq update >&2
    (cd "$into" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-base=$qt_version") >&2
    # apt has checked the files against the signed archive index.
    (cd "$into" && dpkg-source --no-check -x "qt6-base_${qt_version#*:}.dsc" qt6-base) >/dev/null
}

compile_qt() {
    local work="$1"
    fetch_qt_source "$work"
    mkdir "$work/build"
    cd "$work/build"
    ../qt6-base/configure -prefix "$qt_prefix" "${qt_options[@]}" \
        -- "${qt_cmake_options[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    cmake --build . --parallel "$jobs"
    cmake --install .
}

# GoogleTest for the tests, from Debian's source of it, cached the same way.
gtest_version="$(dpkg-query -W -f='${Version}' googletest)"
gtest_key="$(
    {
        echo "$gtest_version"
        echo "$compiler_version"
        cat "$toolchain"
    } | sha256sum | cut -c 1-16
)"
gtest_prefix="$cache/googletest-${gtest_version%%-*}-windows-$gtest_key"

compile_googletest() {
    local work="$1"
    cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix"
    cmake --build "$work" --parallel "$jobs"
    cmake --install "$work"
}

# cached_build WHAT PREFIX COMPILE
#   Reuses PREFIX if a build finished there (it holds .complete); otherwise
#   runs COMPILE WORK, in a subshell and with its output on standard error,
#   to install into PREFIX from the scratch folder WORK, and marks PREFIX
#   complete once it has.
cached_build() {
    local what="$1" prefix="$2" compile="$3" lock
    mkdir -p "$cache"
    # One build of a prefix at a time: a second run (another clone, a CI run
    # beside a developer's) waits for the first and then takes its result,
    # rather than deleting the prefix the first is installing into.
    exec {lock}>"$prefix.lock"
    if ! flock --nonblock "$lock"; then
        log "waiting for another build of $what into $prefix"
        flock "$lock"
    fi
    if [[ -f "$prefix/.complete" ]]; then
        log "$what for Windows from the cache: $prefix"
        exec {lock}>&-
        return
    fi
    log "building $what for Windows into $prefix (once)"
    rm -rf "$prefix"
    work="$(mktemp -d "$prefix.work.XXXXXX")"
    ("$compile" "$work") >&2
    rm -rf "$work"
    work=""
    # Written last: a folder without it is a build that was cut short.
    touch "$prefix/.complete"
    exec {lock}>&-
}

cached_build "a static Qt $qt_version (about 11 minutes on a quiet 2-core machine)" "$qt_prefix" compile_qt
cached_build "GoogleTest $gtest_version" "$gtest_prefix" compile_googletest
$cache_only && exit 0

# The windows preset reads the two prefixes from here.
export COINCIDENZE_WINDOWS_PREFIX="$qt_prefix;$gtest_prefix"
cmake --preset windows >&2
cmake --build --preset windows >&2
cmake --build --preset windows --target installer portable_zip >&2

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)"
installer="build/windows/coincidenze-$version-setup.exe"
if [[ ! -f "$installer" || ! -f "build/windows/coincidenze-$version-portable.zip" ]]; then
    echo "build-windows: the build made no $installer and portable .zip" >&2
    exit 1
fi
echo "$installer"
