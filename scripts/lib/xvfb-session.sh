# shellcheck shell=bash
# Sourced by scripts that need an X display with a window manager (the real
# program opens maximised only when one manages its window):
#
#   source scripts/lib/xvfb-session.sh
#   xvfb_session_start [WxHxDEPTH]    (default 1280x1024x24)
#
# xvfb_session_start starts Xvfb on a display numbered at random far above
# the ones X servers pick for themselves, exports DISPLAY,
# starts openbox and returns once openbox manages the screen. A start that
# fails is said and made again on a fresh pair, three times at most; it
# returns non-zero, with the servers' logs on standard error, if all fail.
#
# Both are stopped when the script exits: xvfb_session_start sets an EXIT trap
# that runs xvfb_session_stop, then the EXIT trap the script had set before
# it. A script that wants its own EXIT trap sets it before starting the
# session.

# How long each step may take, in seconds: a ceiling, reached only when a
# server fails; a ready server ends the wait at once, busy machine or not.
xvfb_session_wait=120
xvfb_session_status=0

xvfb_session_managed() {
    local check
    check="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" && [[ "$check" == *'window id'* ]]
}

xvfb_session_start() {
    local screen="${1:-1280x1024x24}"

    # Chained once: a second start must not chain the session's own trap.
    if [[ -z "${xvfb_session_trap_set:-}" ]]; then
        # trap -p prints: trap -- 'command' EXIT
        local -a previous=()
        eval "previous=($(trap -p EXIT))"
        xvfb_session_caller_exit="${previous[2]:-}"
        # The caller's trap sees the script's exit status as $?.
        trap 'xvfb_session_status=$?; xvfb_session_stop
              if xvfb_session_return "$xvfb_session_status"; then eval "$xvfb_session_caller_exit"
              else eval "$xvfb_session_caller_exit"; fi' EXIT
        xvfb_session_trap_set=true
    fi
    # Every X server of the machine shares /tmp/.X11-unix and the abstract
    # socket names. Xvfb's own choice (-displayfd alone) takes the lowest
    # free number, where every other check's servers start and stop too:
    # there a new Xvfb could take the number of one still ending, fail to
    # listen ("server already running") and still announce the display,
    # which openbox then could not open. So the number is drawn from far
    # above, and a start that fails anyway is said, with both servers' logs,
    # and made again on a fresh server and number.
    local attempt
    for attempt in 1 2 3; do
        xvfb_session_stop  # what an earlier start left behind
        xvfb_session_try "$screen" && return 0
        echo "xvfb-session: the display did not start (attempt $attempt of 3)" >&2
    done
    return 1
}

xvfb_session_try() {
    xvfb_session_dir="$(mktemp -d)"
    # Xvfb writes its display number to fd 3 once it accepts connections; it
    # ends at once if another server holds the number.
    Xvfb ":$((1000 + RANDOM))" -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$xvfb_session_dir/display" \
        >"$xvfb_session_dir/xvfb.log" 2>&1 &
    xvfb_session_x_pid=$!
    if ! wait_until --while "$xvfb_session_x_pid" "$xvfb_session_wait" \
        test -s "$xvfb_session_dir/display"; then
        echo "xvfb-session: Xvfb did not start" >&2
        cat "$xvfb_session_dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$(tr -d '[:space:]' <"$xvfb_session_dir/display")"
    export DISPLAY

    openbox >"$xvfb_session_dir/openbox.log" 2>&1 &
    xvfb_session_wm_pid=$!
    # Openbox manages the screen once it has set its supporting-window property.
    wait_until --while "$xvfb_session_wm_pid" "$xvfb_session_wait" xvfb_session_managed && return 0
    local x_state="running"
    kill -0 "$xvfb_session_x_pid" 2>/dev/null || x_state="ended"
    echo "xvfb-session: openbox did not start managing $DISPLAY (Xvfb $x_state)" >&2
    cat "$xvfb_session_dir/openbox.log" >&2
    echo "xvfb-session: Xvfb's log:" >&2
    cat "$xvfb_session_dir/xvfb.log" >&2
    return 1
}

xvfb_session_return() {
    return "$1"
}

xvfb_session_stop() {
    local pid
    for pid in "${xvfb_session_wm_pid:-}" "${xvfb_session_x_pid:-}"; do
        if [[ -n "$pid" ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    xvfb_session_wm_pid=""
    xvfb_session_x_pid=""
    if [[ -n "${xvfb_session_dir:-}" ]]; then
        rm -rf "$xvfb_session_dir"
        xvfb_session_dir=""
    fi
}
