# shellcheck shell=bash
# The frame every script of the project starts with, after `set -euo pipefail`:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"             (scripts/)
#   source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"  (elsewhere)
#
# It sets `root` to the repository root and changes to it; `caller_dir` is
# the folder the script was started from. It defines:
#
#   caller_path PATH
#       prints PATH, given as the caller wrote it, as an absolute path
#   wait_until [--while PID] SECONDS COMMAND...
#       runs COMMAND every tenth of a second until it succeeds; returns
#       non-zero once SECONDS have passed (in real time, however long COMMAND
#       takes), or at once when process PID ends
#   wait_until_quiet [--for QUIET] SECONDS COMMAND...
#       runs COMMAND, which prints a figure (a log's size, a count), every
#       tenth of a second until the figure has stayed the same for QUIET
#       seconds (one unless given), at most SECONDS, and prints it; returns
#       non-zero if it was still changing when SECONDS had passed

caller_dir="$PWD"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root" || exit 1

caller_path() {
    (cd "$caller_dir" && realpath -m -- "$1")
}

# The clock in microseconds ($EPOCHREALTIME without its point): the waits'
# ceilings are in real time, however long each try of the command takes.
wait_clock_us() {
    local now="${EPOCHREALTIME/[.,]/}"
    printf '%s\n' "$now"
}

wait_until() {
    local watched=""
    if [[ "$1" == --while ]]; then
        watched="$2"
        shift 2
    fi
    local deadline=$(($(wait_clock_us) + $1 * 1000000))
    shift
    until "$@"; do
        if [[ -n "$watched" ]] && ! kill -0 "$watched" 2>/dev/null; then
            return 1
        fi
        if (($(wait_clock_us) >= deadline)); then
            "$@"
            return
        fi
        sleep 0.1
    done
}

# Seconds, whole or decimal (0.5), as microseconds.
wait_seconds_us() {
    local whole="${1%%.*}" fraction=""
    [[ "$1" == *.* ]] && fraction="${1#*.}"
    fraction="${fraction}000000"
    echo $((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

wait_until_quiet() {
    local quiet_us=1000000
    if [[ "$1" == --for ]]; then
        quiet_us="$(wait_seconds_us "$2")"
        shift 2
    fi
    local deadline=$(($(wait_clock_us) + $(wait_seconds_us "$1"))) figure now now_us changed
    shift
    figure="$("$@")"
    changed="$(wait_clock_us)"
    while sleep 0.1; do
        now="$("$@")"
        now_us="$(wait_clock_us)"
        if [[ "$now" != "$figure" ]]; then
            figure="$now"
            changed="$now_us"
        elif ((now_us - changed >= quiet_us)); then
            printf '%s\n' "$figure"
            return 0
        fi
        ((now_us < deadline)) || break
    done
    printf '%s\n' "$figure"
    return 1
}
