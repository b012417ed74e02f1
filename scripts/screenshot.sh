#!/usr/bin/env bash
# Regenerates docs/window.png: the real window under Xvfb at 1280x1024 with
# openbox (a window manager is needed for the window to open maximised),
# after a click in manual mode with 255 typed. With --dark, docs/window-dark.png:
# the same under the Adwaita-Dark style and its dark palette.
#
# Usage: scripts/screenshot.sh [--dark] [--output FILE] [path/to/coincidenze]
#   --output FILE  write the picture there instead (its folder must exist)
#   the program defaults to a fresh build of the default preset
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

output="$root/docs/window.png"
custom_output=""
style=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --dark)
            output="$root/docs/window-dark.png"
            style=(QT_STYLE_OVERRIDE=Adwaita-Dark)
            shift
            ;;
        --output)
            [[ $# -ge 2 ]] || { echo "usage: $0 [--dark] [--output FILE] [path/to/coincidenze]" >&2; exit 2; }
            # Relative to where the script was started, not to the repository.
            custom_output="$(caller_path "$2")"
            shift 2
            ;;
        *) break ;;
    esac
done
if [[ -n "$custom_output" ]]; then output="$custom_output"; fi

bash scripts/install-deps.sh build test screenshot
source scripts/lib/program.sh
program_path "${1:-}"

work="$(mktemp -d)"
cleanup() {
    # The program may already have ended with the X server, stopped first.
    if [[ -n "${app_pid:-}" ]]; then kill "$app_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/lib/xvfb-session.sh
xvfb_session_start 1280x1024x24

# Waited for rather than slept on, so a busy machine takes longer, not a
# wrong picture: openbox maximising the window, the window painted (more
# than one colour), each click redrawing what it changes (program_click), and
# the digit row reading as the one 255 gives, worked out apart from the
# program (lib/cycle_model.py): a lost click leaves another row, or none.
maximised() {
    [[ "$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)" == *MAXIMIZED_HORZ* ]]
}
painted() {
    local colours
    colours="$(import -window "$window" png:- | identify -format '%k' -)" && ((colours > 1))
}
entry=255
row_shown() {
    import -window "$window" "$work/window.png" &&
        python3 scripts/lib/cycle_model.py check "$work/window.png" "$entry" >"$work/row"
}
program_start QT_QPA_PLATFORM=xcb "${style[@]}"
wait_until 60 maximised || { echo "screenshot: openbox did not maximise the window" >&2; exit 1; }
wait_until 60 painted || { echo "screenshot: the window was never painted" >&2; exit 1; }

# Positions inside the client area, from the layout (twips / 15): Option2 at
# (656, 408) 49x25, Text1 at (656, 368) 57x25; (400, 40) is a blank point,
# and the digit row is written in the band 560x40 at (40, 140).
program_click 670 420 49x25+656+408 || { echo "screenshot: the click on Man. changed nothing" >&2; exit 1; }
program_click 684 380 57x25+656+368 || { echo "screenshot: the click on Text1 changed nothing" >&2; exit 1; }
xdotool type --delay 50 "$entry"
program_click 400 40 560x40+40+140 || { echo "screenshot: the click wrote no digit row" >&2; exit 1; }
wait_until 60 row_shown || { echo "screenshot: $(cat "$work/row")" >&2; exit 1; }

import -window root "$output"
echo "wrote $output"
