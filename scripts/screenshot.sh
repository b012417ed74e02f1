#!/usr/bin/env bash
# Regenerates docs/window.png: the real window under Xvfb at 1280x1024 with
# openbox (a window manager is needed for the window to open maximised),
# after a click in manual mode with 255 typed. With --dark, docs/window-dark.png:
# the same under the Adwaita-Dark style and its dark palette.
#
# Usage: scripts/screenshot.sh [--dark] [path/to/coincidenze]   (default: builds it)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

output=docs/window.png
style=()
if [[ "${1:-}" == "--dark" ]]; then
    shift
    output=docs/window-dark.png
    style=(QT_STYLE_OVERRIDE=Adwaita-Dark)
fi

bash scripts/install-deps.sh build screenshot
program="${1:-}"
if [[ -z "$program" ]]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target coincidenze
    program="$root/build/default/window/coincidenze"
fi

work="$(mktemp -d)"
cleanup() {
    [[ -n "${app_pid:-}" ]] && kill "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/lib/xvfb-session.sh
xvfb_session_start 1280x1024x24

env QT_QPA_PLATFORM=xcb "${style[@]}" "$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 100); do
    window="$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }
sleep 1

# Positions inside the client area, from the layout (twips / 15): Option2 at
# (656, 408) 49x25, Text1 at (656, 368) 57x25; (400, 40) is a blank point.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
click 670 420
click 684 380
xdotool type --delay 50 "255"
click 400 40
sleep 0.5

mkdir -p docs
import -window root "$output"
echo "wrote $output"
