#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, and only those missing.
# Usage: scripts/install-deps.sh GROUP...   (groups below)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

declare -A groups=(
    [build]="cmake g++ ninja-build qt6-base-dev libgl-dev fonts-dejavu-core qt6-translations-l10n qt6-wayland"
    [test]="libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream qt6-base-private-dev weston adwaita-qt6 man-db"
    [screenshot]="xvfb xauth x11-utils openbox xdotool imagemagick adwaita-qt6"
    [screen-reader]="xvfb xauth x11-utils openbox xdotool dbus-x11 at-spi2-core orca speech-dispatcher alsa-utils"
    [lint]="clang-format clang-tidy"
    [fuzz]="clang libclang-rt-14-dev"
    [bench]="hyperfine xvfb x11-utils openbox time python3 libbenchmark-dev"
    # and the Build-Depends of debian/control, which apt reads from there
    [package]="dpkg-dev"
    [lintian]="lintian"
    [autopkgtest]="autopkgtest"
    # a virtual display, and tools to find, inspect and photograph a window on it
    [display]="xvfb xauth x11-utils xdotool imagemagick"
    # the Windows cross-build (its own static Qt from Debian's qt6-base source), the
    # installer, the icon, and Wine to run the tests and the installer
    [windows]="cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-dejavu-core googletest dpkg-dev perl g++-mingw-w64-x86-64-posix nsis librsvg2-bin icoutils wine wine64"
)

wanted=()
build_deps=false
for group in "$@"; do
    [[ -n "${groups[$group]+x}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
    read -r -a names <<<"${groups[$group]}"
    wanted+=("${names[@]}")
    [[ "$group" == package ]] && build_deps=true
done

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
# dpkg-checkbuilddeps (from dpkg-dev, installed above) reads debian/control;
# apt installs what it lacks straight from the same file.
if $build_deps && ! (cd "$root" && dpkg-checkbuilddeps) 2>/dev/null; then
    echo "install-deps: installing the build dependencies of debian/control"
    apt_get build-dep "$root"
fi
