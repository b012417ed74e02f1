# shellcheck shell=bash
# Sourced by the scripts that start the program:
#
#   source scripts/lib/program.sh
#   program_path "${1:-}"    sets $program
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

# Waits up to ten seconds for the program's window (title "Form1") on
# $DISPLAY and sets `window` to its id; fails, with the program's log
# `app_log` on standard error, if it never appears.
program_window() {
    local app_log="$1"
    window=""
    for _ in $(seq 100); do
        window="$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && return 0
        sleep 0.1
    done
    echo "the window did not appear" >&2
    cat "$app_log" >&2
    return 1
}
