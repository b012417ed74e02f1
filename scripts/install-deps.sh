#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, and only those missing.
# Usage: scripts/install-deps.sh GROUP...
#
# What the build and its tests need is the Build-Depends of debian/control,
# and apt installs it from there: the group build without the test-only
# packages (the nocheck build profile), test with them. The default preset
# builds the tests too, so whatever configures it asks for both. The other
# groups, below, are tools outside the package build; dpkg-buildpackage
# itself comes with dpkg-dev, which any use of debian/control installs.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

# A name starting with @ stands for the whole of that group.
declare -A groups=(
    # a virtual display, and tools to find, inspect and photograph a window on it
    [display]="xvfb xauth x11-utils xdotool imagemagick"
    # and a window manager, for a window that opens maximised
    [desktop]="@display openbox"
    [screenshot]="@desktop"
    [screen-reader]="@desktop dbus-x11 at-spi2-core orca speech-dispatcher alsa-utils"
    # real X input and the accessibility bus, read from Debian's python3
    [real-x]="@desktop dbus-x11 at-spi2-core python3-pyatspi"
    # the screen reader against the page, in both browsers it is checked in
    [page-screen-reader]="@screen-reader chromium firefox-esr"
    [lint]="clang-format clang-tidy shellcheck pyflakes3"
    [fuzz]="clang libclang-rt-14-dev"
    # the start-up probes, timed and counted
    [bench]="@desktop hyperfine time valgrind python3 libbenchmark-dev"
    [lintian]="lintian"
    [autopkgtest]="autopkgtest"
    # The Windows cross-build, besides all of the Build-Depends (Debian's Qt
    # serves as the host tools of its own static Qt, built from Debian's
    # qt6-base source with perl's help; libgtest-dev brings GoogleTest's
    # source): the MinGW-w64 compiler, the installer, the icon, and Wine to
    # run the tests and the installer.
    [windows]="perl g++-mingw-w64-x86-64-posix nsis librsvg2-bin icoutils wine wine64"
    # WebAssembly, besides all of the Build-Depends (the analysis' header-only
    # libraries and Unicode data; libgtest-dev brings GoogleTest's source, built
    # for WebAssembly): Debian's emscripten, node to run its tests, and
    # rsvg-convert, which draws the page's PNG icons from the SVG
    [web]="emscripten nodejs librsvg2-bin"
    # the page's tests in three engines, driven by python3-selenium: Chromium
    # with its driver, Firefox ESR (through its own Marionette socket) and
    # WebKitGTK's MiniBrowser with WebKitWebDriver, on an Xvfb display
    [browser]="chromium chromium-driver firefox-esr webkit2gtk-driver xvfb python3-selenium"
    # npm, which fetches the axe-core that tests/web/package-lock.json pins;
    # asked for only where no npm is installed, since a node from elsewhere
    # carries its own, which Debian's would conflict with
    [npm]="npm"
)

wanted=()
add_group() {
    local name
    for name in ${groups[$1]}; do
        if [[ "$name" == @* ]]; then
            add_group "${name#@}"
        else
            wanted+=("$name")
        fi
    done
}

# Which Build-Depends are wanted: none, nocheck (without the test-only
# ones) or all. The package build runs the tests, and the Windows and web
# builds build them, so all three want all.
build_deps=none
for group in "$@"; do
    case "$group" in
        build)
            [[ "$build_deps" == all ]] || build_deps=nocheck
            continue
            ;;
        test | package | windows | web) build_deps=all ;;
    esac
    [[ "$group" == test || "$group" == package ]] && continue
    [[ -n "${groups[$group]+x}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
    add_group "$group"
done
profiles=()
if [[ "$build_deps" != none ]]; then
    # dpkg-checkbuilddeps reads debian/control.
    wanted+=(dpkg-dev)
    if [[ "$build_deps" == nocheck ]]; then
        profiles=(-P nocheck)
    fi
fi

missing=()
for name in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$name")
done

sudo=""
if ((EUID != 0)); then
    sudo="sudo"
fi
# Another apt run (an unattended upgrade, a second script) may hold the lock;
# wait for it rather than fail.
lock_wait=(-o DPkg::Lock::Timeout=600)
updated=false
apt_get() {
    if [[ -n "$sudo" ]] && ! command -v sudo >/dev/null; then
        echo "install-deps: need root (or sudo) to run apt-get $*" >&2
        exit 1
    fi
    if ! $updated; then
        $sudo apt-get "${lock_wait[@]}" update -qq
        updated=true
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" -y -qq --no-install-recommends "$@"
}

if ((${#missing[@]} > 0)); then
    echo "install-deps: installing ${missing[*]}"
    apt_get install "${missing[@]}"
fi
# apt installs what dpkg-checkbuilddeps finds missing straight from
# debian/control, under the same build profile.
if [[ "$build_deps" != none ]] && ! dpkg-checkbuilddeps "${profiles[@]}" 2>/dev/null; then
    echo "install-deps: installing the build dependencies of debian/control ${profiles[*]}"
    apt_get build-dep "${profiles[@]}" "$root"
fi
