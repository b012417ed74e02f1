#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, and only those missing.
# Usage: scripts/install-deps.sh GROUP...   (groups below)
set -euo pipefail

declare -A groups=(
    [build]="cmake g++ ninja-build qt6-base-dev libgl-dev fonts-dejavu-core qt6-translations-l10n qt6-wayland"
    [test]="libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream qt6-base-private-dev weston adwaita-qt6"
    [screenshot]="xvfb xauth x11-utils openbox xdotool imagemagick adwaita-qt6"
    [screen-reader]="xvfb xauth x11-utils openbox xdotool dbus-x11 at-spi2-core orca speech-dispatcher alsa-utils"
    [lint]="clang-format clang-tidy"
    [fuzz]="clang libclang-rt-14-dev"
    [bench]="hyperfine xvfb x11-utils openbox time python3 libbenchmark-dev"
    [package]="dpkg-dev file"
)

wanted=()
for group in "$@"; do
    [[ -n "${groups[$group]+x}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
    read -r -a names <<<"${groups[$group]}"
    wanted+=("${names[@]}")
done

missing=()
for name in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)"
    [[ "$status" == "installed" ]] || missing+=("$name")
done
((${#missing[@]} == 0)) && exit 0

sudo=""
if ((EUID != 0)); then
    command -v sudo >/dev/null || { echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
# Another apt run (an unattended upgrade, a second script) may hold the lock;
# wait for it rather than fail.
lock_wait=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
