# shellcheck shell=bash
# Sourced by scripts that need an X display with a window manager (the real
# program opens maximised only when one manages its window):
#
#   source scripts/lib/xvfb-session.sh
#   xvfb_session_start [WxHxDEPTH]    (default 1280x1024x24)
#
# xvfb_session_start starts Xvfb on a display it picks itself (-displayfd, so
# it never collides with another X server on the machine), exports DISPLAY,
# starts openbox and returns once openbox manages the screen. It returns
# non-zero, with the servers' logs on standard error, if either fails.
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
    xvfb_session_stop  # what an earlier start left behind

    xvfb_session_dir="$(mktemp -d)"
    # Xvfb writes its display number to fd 3 once it accepts connections.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$xvfb_session_dir/display" \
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
    echo "xvfb-session: openbox did not start managing $DISPLAY" >&2
    cat "$xvfb_session_dir/openbox.log" >&2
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
