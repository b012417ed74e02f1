# shellcheck shell=bash
# Sourced by scripts that listen to the program through the accessibility
# bus, on the X display an xvfb-session gave them:
#
#   source scripts/lib/atspi-session.sh
#   atspi_session_start LOG_DIR
#
# atspi_session_start starts a private D-Bus session and its AT-SPI bus,
# exports DBUS_SESSION_BUS_ADDRESS, appends both processes' ids to the
# caller's `pids` array (for the caller to stop) and returns once the bus
# answers; non-zero if it never does.
atspi_session_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
}

atspi_session_start() {
    local log_dir="$1"
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$log_dir/atspi.log" 2>&1 &
    pids+=($!)
    wait_until 10 atspi_session_answers && return 0
    echo "atspi-session: the accessibility bus did not answer" >&2
    cat "$log_dir/atspi.log" >&2
    return 1
}
