# shellcheck shell=bash
# Sourced by the scripts that run the program in a session of their own,
# before they start an xvfb-session:
#
#   source scripts/lib/private-session.sh
#   private_session_start
#
# private_session_start makes a scratch folder `work`, points HOME and the
# XDG folders into it (nothing is read from, or left in, the user's own
# settings), and sets an EXIT trap that stops every process id the script
# appends to the array `pids` (last started, first stopped; killed if it has
# not stopped ten seconds after being asked) and removes the
# folder; with KEEP_WORK=1, or when the script fails, the folder, logs and
# all, is kept and named, and a failing script's command
# `private_session_on_failure`, if it set one, says which logs to read.
private_session_start() {
    work="$(mktemp -d)"
    pids=()
    trap private_session_stop EXIT
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export GSETTINGS_BACKEND=memory LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# Whether process $1 has ended (a child that has ended but is not yet
# reaped still answers kill -0).
private_session_ended() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
    # The state follows the command's name in parentheses.
    [[ "${stat##*) }" == Z* ]]
}

# Reaps process $1, already asked to stop; one that is still there after
# ten seconds (Orca, at times, never returns from its shutdown) is killed.
private_session_reap() {
    wait_until 10 private_session_ended "$1" || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

private_session_stop() {
    local status=$? i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        private_session_reap "${pids[i]}"
    done
    if ((status != 0)) && [[ -n "${private_session_on_failure:-}" ]]; then
        "$private_session_on_failure"
    fi
    if [[ -n "${KEEP_WORK:-}" ]] || ((status != 0)); then
        echo "kept $work" >&2
    else
        rm -rf "$work"
    fi
}
