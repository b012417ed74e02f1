#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine on a virtual display:
# a silent install into a fresh Wine prefix, the program started from its
# Start-menu entry with its window showing, a manual entry and a click on a
# blank point that shows the digit row of the Y typed, then the silent uninstall, which must
# leave none of the installer's files and registry keys.
#
# Usage: .ci/windows-install-check.sh build/windows/coincidenze-VERSION-setup.exe
# KEEP_WORK=1 keeps the Wine prefix and the screenshots, and says where.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
installer="$(caller_path "$1")"

bash scripts/install-deps.sh windows display
bash scripts/install-deps.sh screenshot

work="$(mktemp -d)"
cleanup() {
    WINEPREFIX="$work/prefix" wineserver --kill 2>/dev/null || true
    if [[ -n "${KEEP_WORK:-}" ]]; then
        echo "windows-install-check: kept $work" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
source scripts/lib/xvfb-session.sh
xvfb_session_start 1280x1024x24

fail() {
    echo "windows-install-check: $*" >&2
    exit 1
}

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
# Debian's Wine lists only the machine's own fonts, none of Windows' (not
# even Wine's Tahoma), and Qt would then draw with the first font listed, a
# serif. The two faces the program asks for stand in as DejaVu Sans, so the
# window looks as on Windows, in a sans-serif.
for face in "Microsoft Sans Serif" Tahoma; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "DejaVu Sans" /f \
        >/dev/null
done
wineserver --wait
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
install_dir="$user_dir/AppData/Local/Programs/Correlazione di matrice"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Correlazione di matrice.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.coincidenze.Coincidenze'

(cd "$WINEPREFIX/drive_c" && find . -type f | sort) >"$work/files-before"

echo "silent install: $installer /S"
wine "$installer" /S
wineserver --wait
for file in coincidenze.exe uninstall.exe LICENSE.txt; do
    [[ -f "$install_dir/$file" ]] || fail "the install left out $file"
done
[[ -f "$shortcut" ]] || fail "no Start-menu entry at $shortcut"
wine reg query "$key" >"$work/uninstall-entry" 2>/dev/null || fail "no entry in the installed programs"
entry_values="$(tr -d '\r' <"$work/uninstall-entry")"
printf '%s\n' "$entry_values"
for value in DisplayName UninstallString DisplayIcon DisplayVersion Publisher; do
    grep -q "^ *$value " <<<"$entry_values" || fail "the installed programs' entry has no $value"
done
# Installed for the user: nothing under Program Files or HKLM.
if [[ -n "$(find "$WINEPREFIX/drive_c/Program Files" -iname 'coincidenze*' -print -quit)" ]]; then
    fail "the installer wrote under Program Files"
fi

echo "start from the Start-menu entry"
wine start /unix "$shortcut"
source scripts/lib/program.sh
window=""
wait_until 120 program_window_found || fail "the installed program showed no window titled Form1 within 120 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x$HEIGHT at $X,$Y"

# The icon the window shows in its title bar and the taskbar, as Wine hands
# it to the desktop (_NET_WM_ICON): the 32 x 32 picture of the program's own
# IDI_ICON1, which Qt makes every window's class icon, and not Windows'
# generic program icon, which a window shows when the program has none.
wrestool -x --type=14 --name=IDI_ICON1 "$install_dir/coincidenze.exe" -o "$work/program.ico"
[[ -s "$work/program.ico" ]] || fail "coincidenze.exe carries no icon named IDI_ICON1"
icotool -x --width=32 --bit-depth=32 "$work/program.ico" -o "$work/icon-32.png"
convert "$work/icon-32.png" -depth 8 "rgba:$work/icon-32.rgba"
# Wine hands the icon over once the window is set up: asked again until it
# matches, for as long as a busy machine needs, then judged once more aloud.
icon_compared() {
    xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/window-icon" 2>&1 &&
        python3 .ci/window_icon_matches.py "$work/window-icon" "$work/icon-32.rgba" 32
}
wait_until 60 icon_compared >/dev/null 2>&1 || true
icon_compared || fail "the window does not show the program's icon"

# Painted: more than the one colour of a window not drawn yet.
painted() {
    local colours
    import -window "$window" "$work/before.png" &&
        colours="$(identify -format '%k' "$work/before.png")" && ((colours > 1))
}
wait_until 60 painted || fail "the window shows nothing but one colour"

# The digit row is empty before the click: no pixel of its band differs from
# the window's background.
ink() {
    convert "$1" -crop 560x40+40+140 +repage -colorspace Gray -threshold 50% \
        -negate -format '%[fx:round(mean*w*h)]' info:
}
before="$(ink "$work/before.png")"
echo "dark pixels in the digit row's band before the click: $before"
((before == 0)) || fail "the digit row's band was not blank before the click"

# The layout's points at 96 dpi, in the window's coordinates: Man. (its box
# 49x25 at 656,408), the text box (57x25 at 656,368), and a blank point,
# whose click writes the digit row into the band 560x40 at 40,140. Each click
# is awaited by what it redraws (program_click); then the row must read as
# the one the typed Y gives, worked out apart from the program: a lost click
# leaves the row of a random Y, or none.
entry=255
program_click 670 420 49x25+656+408 || fail "the click on Man. changed nothing"
program_click 684 380 57x25+656+368 || fail "the click on the text box changed nothing"
xdotool type --delay 50 "$entry"
program_click 400 40 560x40+40+140 || fail "a click on a blank point wrote no digit row"
row_shown() {
    import -window "$window" "$work/window.png" &&
        python3 scripts/lib/cycle_model.py check "$work/window.png" "$entry" >"$work/row"
}
wait_until 60 row_shown || fail "$(cat "$work/row")"
echo "the digit row reads $(python3 scripts/lib/cycle_model.py read "$work/window.png"), as Y = $entry gives"

# Closed as a user closes it (taskkill without /f asks the window to
# close): a running program's file could not be removed.
wine taskkill /im coincidenze.exe >/dev/null
window_gone() {
    ! xdotool search --name '^Form1$' >/dev/null 2>&1
}
wait_until 60 window_gone || fail "the window did not close when asked to"

echo "silent uninstall: uninstall.exe /S"
wine "$install_dir/uninstall.exe" /S
# The uninstaller runs from a copy of itself in the temporary folder, and
# returns at once.
uninstalled() {
    wineserver --wait
    [[ ! -e "$install_dir" && ! -e "$shortcut" ]]
}
wait_until 60 uninstalled || true
[[ ! -e "$install_dir" ]] || fail "the uninstall left $install_dir: $(ls -A "$install_dir")"
[[ ! -e "$shortcut" ]] || fail "the uninstall left the Start-menu entry"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall left the installed programs' entry"
fi
# Every file there now was there before the install, Wine's own temporary
# and cache files aside.
(cd "$WINEPREFIX/drive_c" && find . -type f | sort) >"$work/files-after"
left="$(comm -13 "$work/files-before" "$work/files-after" |
    grep -v -e '/AppData/Local/Temp/' -e '/windows/' || true)"
[[ -z "$left" ]] || fail "the uninstall left these files: $left"
echo "windows-install-check: install, start, click and uninstall as expected"
