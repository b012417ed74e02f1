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
#       non-zero once SECONDS have passed, or at once when process PID ends
#   wait_until_quiet SECONDS COMMAND...
#       runs COMMAND, which prints a figure (a log's size, a count), every
#       tenth of a second until the figure has stayed the same for a second,
#       at most SECONDS, and prints it

caller_dir="$PWD"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root" || exit 1

caller_path() {
    (cd "$caller_dir" && realpath -m -- "$1")
}

wait_until() {
    local watched=""
    if [[ "$1" == --while ]]; then
        watched="$2"
        shift 2
    fi
    local tenths=$(($1 * 10)) i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        if [[ -n "$watched" ]] && ! kill -0 "$watched" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    "$@"
}

wait_until_quiet() {
    local tenths=$(($1 * 10)) figure="" now quiet=0 i
    shift
    for ((i = 0; i < tenths; i++)); do
        now="$("$@")"
        if [[ "$now" == "$figure" ]]; then
            quiet=$((quiet + 1))
            ((quiet < 10)) || break
        else
            quiet=0
            figure="$now"
        fi
        sleep 0.1
    done
    printf '%s\n' "$figure"
}
