#!/usr/bin/env bash
# Runs a command that opens the program's window on $DISPLAY (start this
# under xvfb-run), waits until the window shows, checks it and ends the
# command. Fails if the command ends first or no window shows in time.
#
# Usage: .ci/expect-window.sh SECONDS COMMAND...
#   SECONDS  how long the command may take to show the window; a command
#            that builds the program first needs minutes
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

limit="$1"
shift
[[ -n "${DISPLAY:-}" ]] || { echo "expect-window: no DISPLAY; run it under xvfb-run" >&2; exit 2; }
work="$(mktemp -d)"

# A session of its own, so that ending it also ends whatever the command
# started (a script that builds, then the program).
setsid "$@" &
pid=$!
stop() {
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
trap 'stop; rm -rf "$work"' EXIT

source scripts/lib/program.sh
window=""
if ! wait_until --while "$pid" "$limit" program_window_found; then
    if kill -0 "$pid" 2>/dev/null; then
        echo "expect-window: no window titled Form1 within $limit s of '$*'" >&2
    else
        status=0
        wait "$pid" || status=$?
        echo "expect-window: '$*' ended with status $status before a window showed" >&2
    fi
    exit 1
fi

# Shown: mapped and viewable, of the window class the desktop entry names,
# and holding its controls (a blank or black picture has one colour only).
xwininfo -id "$window" >"$work/info"
grep -q 'Map State: IsViewable' "$work/info" || { echo "expect-window: the window is not viewable" >&2; exit 1; }
[[ "$(xprop -id "$window" WM_CLASS)" == *'"coincidenze"'* ]] ||
    { echo "expect-window: the window's class is not coincidenze" >&2; exit 1; }
# Mapped comes before painted: the picture is taken again until it shows
# more than the one colour of an unpainted window, for as long as a busy
# machine needs.
painted() {
    import -window "$window" "$work/window.png" &&
        colours="$(identify -format '%k' "$work/window.png")" && ((colours > 1))
}
colours=0
wait_until 60 painted || { echo "expect-window: the window shows nothing but one colour" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "expect-window: the command ended right after showing the window" >&2; exit 1; }
echo "expect-window: window $window of '$*' shown ($(grep -E 'Width|Height' "$work/info" | tr -s ' \n' ' ')), $colours colours; ending it"
