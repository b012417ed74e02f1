#!/usr/bin/env bash
# Runs the real Linux screen reader (Orca, through speech-dispatcher) against
# the window, acts as a keyboard user and prints what was spoken after each
# step; then moves by word and by character through the entry and checks
# that the program still answers and spoke the entry whole, and that Enter
# runs a cycle in either mode. Nothing is played: speech goes to a log through an sd_generic output
# module, audio to ALSA's null device.
#
# Everything runs in a private X server (Xvfb with openbox), a private D-Bus
# session with its own AT-SPI bus, a private speech-dispatcher and a fresh
# Orca settings folder, so it neither needs nor touches a desktop session,
# and it ends no Orca but its own: a developer's screen reader, or a second
# check running beside this one, goes on speaking.
#
# Usage: scripts/screen-reader-check.sh [path/to/coincidenze]   (default: builds it)
# With KEEP_WORK=1 the logs (Orca's debug output, speech-dispatcher's, the
# program's) are kept and their folder named at the end; a failing run keeps
# them too and names Orca's debug log.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

# Private folders (nothing from, or for, the user's own settings), the X
# server and window manager, a D-Bus session and the accessibility bus.
source scripts/lib/program.sh
program_check_start screen-reader "${1:-}"

# --- speech-dispatcher logging each sentence, and Orca with fresh settings
# on this session's own buses; see scripts/lib/orca-session.sh.
source scripts/lib/orca-session.sh
orca_session_speech_start
orca_session_start en
# Prints what was spoken since the last call, once what the step must bring
# (EXPECTED, an extended regular expression, if given) was spoken and speech
# has then been quiet.
print_spoken() { orca_spoken "$1" 1 "${2:-}"; }

print_spoken "screen reader started"

# --- the program ------------------------------------------------------------
program_start QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
print_spoken "window opened"

key() { xdotool key --delay 150 "$@"; }
# A human click: the button is held a moment, as the screen reader, which
# polls the pointer, may miss an instant press and release. The two sleeps
# pace the hand; they wait for nothing.
click_blank() {
    xdotool mousemove --window "$window" 400 40
    sleep 0.3
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
}

xdotool type --delay 150 "255"
print_spoken "typed 255 into Y (manuale)"
key shift+Tab
print_spoken "Shift+Tab: to the option group"
key Up
print_spoken "Up: Man. selected"
click_blank
print_spoken "click on a blank area (manual, 255)" "Y uguale 255"
click_blank
print_spoken "click again on the blank area (same texts)" "Y uguale 255"
key Tab
print_spoken "Tab: back to Y (manuale), its text selected"
xdotool type --delay 150 "256"
print_spoken "typed 256"
click_blank
print_spoken "click on a blank area (manual, 256)" "Y uguale 256"
key ctrl+a
xdotool type --delay 150 "65536"
print_spoken "typed 65536 over the selection"
click_blank
print_spoken "click on a blank area (refused entry)" "Valore non accettato"
key Escape
print_spoken "Escape: the warning closed" "(^|[^0-9])65536([^0-9]|$)"
# Back in the box, the selected entry is spoken whole, never one short.
fail() {
    echo "screen-reader-check: $*" >&2
    exit 1
}
grep -qw 65536 <<<"$last_spoken" || fail "back from the warning, 65536 was not spoken"
if grep -qw 6553 <<<"$last_spoken"; then
    fail "back from the warning, the entry was spoken one character short"
fi

# The same warning, then a click on the blocked main window: the keyboard
# must stay with the warning, so Escape still closes it.
click_blank
print_spoken "click on a blank area (refused entry again)" "Valore non accettato"
xdotool mousemove --window "$window" 300 300 click 1
print_spoken "click on the main window while the warning is open"
key Escape
print_spoken "Escape: the warning closed" "(^|[^0-9])65536([^0-9]|$)"

key shift+Tab
print_spoken "Shift+Tab: to the option group"
key Right
print_spoken "Right: next option"
key Left
print_spoken "Left: previous option"
key Down
print_spoken "Down: next option"

# --- moving through the entry by word and by character ----------------------
# Qt 6.4's own line edit never returns from the word lookup a screen reader
# makes at the end of the text, and the program froze at the first word move
# to the end. Each move here must be answered, and the program must stay idle
# and keep answering the accessibility bus afterwards.
key Tab
xdotool type --delay 150 "255 12"
print_spoken "Tab back to Y (manuale), typed 255 12 over the selection"
for move in Home ctrl+Right ctrl+Right ctrl+Left End ctrl+Right ctrl+Left ctrl+Left \
    Left Left Right End Right shift+ctrl+Left; do
    key "$move"
    print_spoken "$move"
done

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
kill -0 "$app_pid" 2>/dev/null || fail "the program is gone"
ticks_before="$(cpu_ticks)"
# A measuring interval, not a wait for anything.
sleep 2
ticks_after="$(cpu_ticks)"
# Idle, the program uses next to no processor time; spinning, all of it
# (100 ticks a second).
echo "processor time over 2 s after the moves: $((ticks_after - ticks_before)) ticks"
((ticks_after - ticks_before < 50)) || fail "the program kept the processor busy after the moves"
# Every lookup a screen reader can make, at every offset, answered in time.
timeout 120 /usr/bin/python3 "$root/scripts/lib/atspi_probe.py" text-lookups ||
    fail "the program did not answer every text lookup through the accessibility bus"

# --- Enter runs a cycle, in random mode and in manual mode ------------------
key Return
print_spoken "Return in Y (manuale), random mode" "coincidenz"
# The count is said as "n coincidenze" (or "1 coincidenza"), in words the
# usual punctuation level keeps.
grep -qE "[0-8] coincidenz[ae]" <<<"$last_spoken" || fail "Return in random mode announced no cycle"
key shift+Tab Up Tab
xdotool type --delay 150 "255"
print_spoken "Man. selected, typed 255 in Y (manuale)"
key Return
print_spoken "Return in Y (manuale), manual mode" "Y uguale 255"
grep -q "0 0 0 0 0 0 0 0, 1 1 1 1 1 1 1 1" <<<"$last_spoken" ||
    fail "Return in manual mode did not announce the digits of 255"
grep -q "Y uguale 255" <<<"$last_spoken" || fail "Return in manual mode did not announce Y uguale 255"
echo "screen-reader-check: the program answered every move and lookup, and Enter ran cycles"
