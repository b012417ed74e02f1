#!/usr/bin/env bash
# Starts weston with its headless backend on a socket of its own, then, with
# Qt's Wayland plugin: the program as a user starts it (it must show its
# window, weston must have taken its first frame, and it must still be up
# then, having said nothing), and the Wayland window test.
# Exits 77, which ctest reports as skipped, where weston is missing.
#
# Usage: run_under_weston.sh PROGRAM WAYLAND_TEST
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
program="$1"
window_test="$2"

if ! command -v weston >/dev/null 2>&1; then
    echo "SKIPPED: weston is not installed (Debian package weston); the Wayland test needs it"
    exit 77
fi

runtime="$(mktemp -d)"
chmod 700 "$runtime"
socket="coincidenze-test-$$"
# Under set -e a failed kill (of a program that has already ended) would end
# the trap before weston is stopped: each kill may fail.
cleanup() {
    if [[ -n "${program_pid:-}" ]]; then kill "$program_pid" 2>/dev/null || true; fi
    if [[ -n "${weston_pid:-}" ]]; then kill "$weston_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
    --width=1280 --height=1024 --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
if ! wait_until --while "$weston_pid" 40 test -S "$runtime/$socket"; then
    echo "weston did not open its socket:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY

# WAYLAND_DEBUG puts the client's side of the protocol on standard error, a
# message a line, each after its time in brackets: there the first frame
# shows, as the done event of a callback the window asked for with
# wl_surface.frame, which weston sends once it has used that frame.
WAYLAND_DEBUG=client "$program" >"$runtime/program.out" 2>"$runtime/program.err" &
program_pid=$!
first_frame_shown() {
    awk '/-> wl_surface@[0-9]+\.frame\(new id wl_callback@[0-9]+\)/ {
             match($0, /wl_callback@[0-9]+\)/)
             asked[substr($0, RSTART, RLENGTH - 1)] = 1
             next
         }
         !/ -> / && match($0, /wl_callback@[0-9]+\.done/) {
             if (substr($0, RSTART, RLENGTH - 5) in asked) shown = 1
         }
         END { exit !shown }' "$runtime/program.err"
}
said() {
    grep -Ev '^\[ *[0-9]+\.[0-9]+\] ' "$runtime/program.err" || true
}
if ! wait_until --while "$program_pid" 60 first_frame_shown; then
    echo "the program showed no frame under Wayland, or did not stay up:" >&2
    said >&2
    exit 1
fi
if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "the program did not stay up under Wayland:" >&2
    said >&2
    exit 1
fi
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
complaints="$(said)"
if [[ -n "$complaints" ]]; then
    echo "the program complained under Wayland:" >&2
    printf '%s\n' "$complaints" >&2
    exit 1
fi
echo "the program showed its first frame under Wayland with nothing on standard error"

"$window_test"
