#!/usr/bin/env bash
# Checks, under a real X server (Xvfb with openbox) and with real X input
# (xdotool), what offscreen tests cannot see:
# - every click on a blank point is one cycle, however fast: single, double,
#   triple and ten quick clicks, counted from the announcements the program
#   sends on the accessibility bus, each of which must be the one its Y gives;
# - the window is destroyed from outside (xdotool windowclose): the program
#   ends, with status 0;
# - at 2x scale the window opens at its top-left corner: the left column's
#   labels start inside the window, read back through the accessibility bus.
#
# Usage: scripts/real-x-check.sh [path/to/coincidenze]   (default: builds it)
# Exits non-zero, saying what differed, when a check fails.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

source scripts/lib/program.sh
program_check_start real-x "${1:-}"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Debian's python, which has the AT-SPI bindings.
probe=(/usr/bin/python3 "$root/scripts/lib/atspi_probe.py")

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Starts the program with the environment given as arguments and sets
# `app_pid` and `window`; returns once openbox has maximised the window and
# the window has settled at that size: its top part (the title and the
# captions, away from the text box's blinking cursor) unchanged for half a
# second.
start_program() {
    program_start "$@"
    wait_until 60 window_maximised || { fail "openbox did not maximise the window"; return; }
    wait_until_quiet --for 0.5 60 window_top >/dev/null || fail "the window never settled"
}

window_top() {
    import -window "$window" png:- | convert - -crop 600x300+0+0 +repage rgb:- | md5sum
}

program_ended() {
    ! kill -0 "$app_pid" 2>/dev/null
}

window_maximised() {
    local state
    state="$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)" && [[ "$state" == *MAXIMIZED_HORZ* ]]
}

announced="$work/announced"
: >"$announced"
"${probe[@]}" announcements "$announced" 2>"$work/probe.log" &
pids+=($!)
wait_until 10 test -s "$announced.ready" || { cat "$work/probe.log" >&2; echo "the listener did not start" >&2; exit 1; }

announcement_count() {
    wc -l <"$announced"
}

# Awaits at least $1 announcements in all, at most 30 s, then half a second
# without a new one (a click that ran two cycles announces both at once), and
# prints how many there are.
counted() {
    wait_until 30 announced_at_least "$1" || true
    wait_until_quiet --for 0.5 10 announcement_count || true
}

announced_at_least() {
    (($(announcement_count) >= $1))
}

echo "== fast clicks on a blank point, random mode"
start_program
xdotool mousemove --window "$window" 400 40
before="$(counted 0)"
# name, clicks, milliseconds between them (Qt's double-click interval is 400)
for case in "single 1 0" "double 2 60" "triple 3 60" "ten-quick 10 90" "twenty-rapid 20 25"; do
    read -r name clicks delay <<<"$case"
    xdotool click --repeat "$clicks" --delay "$delay" 1
    after="$(counted $((before + clicks)))"
    cycles=$((after - before))
    echo "   $name click ($clicks at ${delay} ms): $cycles cycles announced"
    ((cycles == clicks)) || fail "$name click: $clicks clicks ran $cycles cycles"
    before="$after"
done
echo "   last announcement: $(tail -n 1 "$announced")"
# Each announcement is the one its Y gives: the count, the sixteen digits and
# Y, worked out apart from the program.
python3 scripts/lib/cycle_model.py announced "$announced" || fail "an announcement differs from its Y's"

echo "== the window destroyed from outside (xdotool windowclose)"
xdotool windowclose "$window"
status=""
if wait_until 10 program_ended; then
    status=0
    wait "$app_pid" || status=$?
fi
if [[ -z "$status" ]]; then
    fail "the program still runs 10 s after its window was destroyed"
    kill "$app_pid" 2>/dev/null || true
else
    echo "   the program ended with status $status"
    [[ "$status" == 0 ]] || fail "the program ended with status $status, not 0"
fi

echo "== start at 2x scale on a 1280x1024 screen"
start_program QT_SCALE_FACTOR=2
"${probe[@]}" left-edges "Sequenza" "Numero all'ingresso" >"$work/edges"
sed 's/^/   /' "$work/edges"
window_left="$(awk -F'\t' '$1 == "Form1" {print $2}' "$work/edges")"
while IFS=$'\t' read -r name left _; do
    [[ "$name" == Form1 ]] && continue
    # Qt reports positions in device-independent pixels, at which the left
    # column starts 48 ("Numero…") and 56 ("Sequenza…") pixels into the
    # window; scrolled sideways, it would start left of the window.
    ((left >= window_left + 40)) ||
        fail "\"$name…\" starts at x = $left, the window at $window_left: the view is scrolled"
done <"$work/edges"
xdotool windowclose "$window"
wait "$app_pid" 2>/dev/null || true

if ((failed)); then
    echo "real-x-check: FAILED" >&2
    exit 1
fi
echo "real-x-check: all checks passed"
