# shellcheck shell=bash
# Sourced by the scripts that start the program:
#
#   source scripts/lib/program.sh
#   program_path "${1:-}"    sets $program
#   program_start [VAR=VALUE...]
#   program_window_found, program_click X Y WATCH, program_region GEOMETRY
#
# program_path sets `program` to the path it is given or, given none, builds
# the program with the default preset (configuring it first) and points at
# that build. Run it from the repository root.
program_path() {
    program="${1:-}"
    if [[ -z "$program" ]]; then
        cmake --preset default >/dev/null
        cmake --build --preset default --target coincidenze
        program="$PWD/build/default/window/coincidenze"
    fi
}

# Sets `window` to the id of the program's window (title "Form1") shown on
# $DISPLAY; fails while there is none.
program_window_found() {
    window="$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]]
}

# How long a click may take to show, in seconds: a ceiling that only a lost
# click reaches.
program_click_wait=60

# A digest of the picture of the part GEOMETRY (WxH+X+Y) of the window's
# client area.
program_region() {
    import -window "$window" png:- | convert - -crop "$1" +repage rgb:- | md5sum
}

program_region_differs() {
    [[ "$(program_region "$1")" != "$2" ]]
}

# A click at X Y in the window's client area, awaited by what it redraws:
# WATCH (WxH+X+Y) is a part of the window the click must change. It is taken
# once the pointer rests on X Y (hovering may redraw it too), then again after
# the click until it differs; fails if it has not within program_click_wait
# seconds. Input reaches the window in order, but the window manager may hold
# a click until it has seen it while keys go straight to the focused window:
# typed right after an unanswered click, they can land in the control that
# had the focus before.
program_click() {
    local watch="$3" before
    xdotool mousemove --window "$window" "$1" "$2"
    before="$(wait_until_quiet --for 0.5 10 program_region "$watch")" || true
    xdotool click 1
    wait_until "$program_click_wait" program_region_differs "$watch" "$before"
}

# The start shared by the checks that run the program under a real X
# server and listen on the accessibility bus: installs the build, the tests
# and the tools of task group $1; sets `program` from $2 (program_path);
# starts the private desktop session (desktop-session.sh).
program_check_start() {
    bash scripts/install-deps.sh build test "$1"
    program_path "$2"
    # shellcheck source=scripts/lib/desktop-session.sh
    source scripts/lib/desktop-session.sh
    desktop_session_start
}

# Starts the program in the background, with the VAR=VALUE arguments added
# to its environment and its output in $work/app.log; sets `app_pid` (also
# appended to `pids`) and, once the window shows, `window`.
program_start() {
    env "$@" "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    program_window "$work/app.log"
}

# Waits for the program's window (title "Form1") on $DISPLAY, as long as the
# program runs and at most two minutes, and sets `window` to its id; fails,
# with the program's log `app_log` on standard error, if it never appears.
program_window() {
    local app_log="$1"
    window=""
    wait_until --while "$app_pid" 120 program_window_found && return 0
    echo "the window did not appear" >&2
    cat "$app_log" >&2
    return 1
}
