#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, and only those missing.
# Usage: scripts/install-deps.sh GROUP...
#
# What the build and its tests need is the Build-Depends of debian/control,
# and apt installs it from there: the group build without the test-only
# packages (the nocheck build profile), test with them. The default preset
# builds the tests too, so whatever configures it asks for both. The other
# groups, below, are tools outside the package build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

declare -A groups=(
    [screenshot]="xvfb xauth x11-utils openbox xdotool imagemagick"
    [screen-reader]="xvfb xauth x11-utils openbox xdotool dbus-x11 at-spi2-core orca speech-dispatcher alsa-utils"
    # real X input and the accessibility bus, read from Debian's python3
    [real-x]="xvfb xauth x11-utils openbox xdotool dbus-x11 at-spi2-core python3-pyatspi"
    [lint]="clang-format clang-tidy"
    [fuzz]="clang libclang-rt-14-dev"
    [bench]="hyperfine xvfb x11-utils openbox time python3 libbenchmark-dev"
    # and, as the package build runs the tests, all of the Build-Depends
    [package]="dpkg-dev"
    [lintian]="lintian"
    [autopkgtest]="autopkgtest"
    # a virtual display, and tools to find, inspect and photograph a window on it
    [display]="xvfb xauth x11-utils xdotool imagemagick"
    # the Windows cross-build (its own static Qt from Debian's qt6-base source), the
    # installer, the icon, and Wine to run the tests and the installer
    # WebAssembly: Debian's emscripten, node to run its tests, GoogleTest's
    # source to build for it, and the analysis' header-only libraries and
    # Unicode data
    [web]="cmake ninja-build libfast-float-dev libfmt-dev unicode-data googletest emscripten nodejs"
    [windows]="cmake ninja-build libfast-float-dev libfmt-dev unicode-data qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-dejavu-core googletest dpkg-dev perl g++-mingw-w64-x86-64-posix nsis librsvg2-bin icoutils wine wine64"
    # the page's tests: Debian's Chromium driven by python3-selenium
    [browser]="chromium chromium-driver python3-selenium"
    # npm, which fetches the axe-core that tests/web/package-lock.json pins;
    # asked for only where no npm is installed, since a node from elsewhere
    # carries its own, which Debian's would conflict with
    [npm]="npm"
)

wanted=()
# Which Build-Depends are wanted: none, nocheck (without the test-only
# ones) or all.
build_deps=none
for group in "$@"; do
    case "$group" in
        build)
            [[ "$build_deps" == all ]] || build_deps=nocheck
            continue
            ;;
        test | package) build_deps=all ;;
    esac
    [[ "$group" == test ]] && continue
    [[ -n "${groups[$group]+x}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
    read -r -a names <<<"${groups[$group]}"
    wanted+=("${names[@]}")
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
if [[ "$build_deps" != none ]] && ! (cd "$root" && dpkg-checkbuilddeps "${profiles[@]}") 2>/dev/null; then
    echo "install-deps: installing the build dependencies of debian/control ${profiles[*]}"
    apt_get build-dep "${profiles[@]}" "$root"
fi
