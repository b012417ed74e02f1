# shellcheck shell=bash
# Sourced by the checks that listen to the screen reader, once
# private-session.sh, xvfb-session.sh and atspi-session.sh have started:
#
#   source scripts/lib/orca-session.sh
#   orca_session_speech_start
#   orca_session_start [LANGUAGE]     en (the default) or it
#   orca_spoken STEP [QUIET] [EXPECTED] prints what was spoken since the last call
#   orca_session_debug_lines           a mark in Orca's debug log
#   orca_session_logged_since MARK TEXT  whether Orca has logged TEXT since
#   orca_session_stop
#
# orca_session_speech_start starts a private speech-dispatcher whose only
# voice appends what it is given to $work/speech.log: it hands its synth
# command one sentence at a time (it splits at ". "), so each sentence is
# one line. Nothing is played; audio goes to ALSA's null device.
#
# orca_session_start starts Orca with default settings in a fresh folder
# ($work/orca-LANGUAGE), its messages in LANGUAGE, on the caller's private
# D-Bus session (and so its accessibility bus and X display), through
# orca_private.py, which ends no other Orca and is stopped by its own
# process id. Its debug log is $work/orca-debug-LANGUAGE.out; the start
# fails if Orca never speaks or the log stays empty. Once started, a failing
# script keeps $work and names the log (private-session.sh's hook).
#
# orca_spoken first waits, at most $orca_spoken_wait seconds, until what was
# spoken since the last call matches EXPECTED (an extended regular
# expression, case ignored, over the sentences joined by blanks), if given:
# the step's answer, however late, is charged to its step. Then it waits
# until speech has been quiet for QUIET seconds (one by default; more where
# Orca reads on by itself, as a page on opening), each second at most
# $orca_spoken_wait seconds away, for whatever Orca adds after the answer.
# It prints STEP and each sentence spoken since the last call, and leaves
# them, one a line, in `last_spoken`. An answer that never came is the
# caller's to find in `last_spoken`.

orca_spoken_wait=15
# Set by common.sh and private-session.sh.
: "${root:?}" "${work:?}"
orca_session_pid=""
orca_spoken_lines=0

orca_session_speech_start() {
    speech_log="$work/speech.log"
    : >"$speech_log"
    local conf="$XDG_CONFIG_HOME/speech-dispatcher"
    mkdir -p "$conf/modules" "$work/speechd-log"
    cat >"$conf/speechd.conf" <<EOF
LogLevel 3
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultLanguage "en"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
EOF
    cat >"$conf/modules/capture.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $speech_log"
GenericMaxChunkLength 100000
GenericLanguage "en" "en" "utf-8"
GenericLanguage "it" "it" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "it" "MALE1" "it"
DefaultVoice "en"
EOF
    export SPEECHD_ADDRESS="unix_socket:$XDG_RUNTIME_DIR/speechd.sock"
    speech-dispatcher --run-single --timeout 0 --config-dir "$conf" \
        --log-dir "$work/speechd-log" --socket-path "$XDG_RUNTIME_DIR/speechd.sock" \
        >"$work/speechd.out" 2>&1 &
    pids+=($!)
    wait_until 10 test -S "$XDG_RUNTIME_DIR/speechd.sock" && return 0
    echo "orca-session: speech-dispatcher did not open its socket" >&2
    cat "$work/speechd.out" >&2
    return 1
}

orca_session_lines() {
    wc -l <"$speech_log"
}

orca_session_report() {
    echo "orca-session: Orca's debug log: $orca_session_debug" >&2
    echo "orca-session: what Orca spoke, a sentence a line: $speech_log" >&2
}

orca_session_start() {
    local language="${1:-en}"
    local settings="$work/orca-$language"
    orca_session_debug="$work/orca-debug-$language.out"
    mkdir -p "$settings"
    # shellcheck disable=SC2034  # read by private-session.sh's EXIT trap
    private_session_on_failure=orca_session_report
    # LANGUAGE picks the catalogue of Orca's own messages; LANG the voice.
    local locale=C.UTF-8
    [[ "$language" == en ]] || locale="${language}_${language^^}.UTF-8"
    LANGUAGE="$language" LANG="$locale" /usr/bin/python3 "$root/scripts/lib/orca_private.py" \
        -u "$settings" --debug --debug-file "$orca_session_debug" \
        >"$work/orca-$language.log" 2>&1 &
    orca_session_pid=$!
    pids+=("$orca_session_pid")
    # Orca says it is on once it listens.
    local before
    before="$(orca_session_lines)"
    if ! wait_until --while "$orca_session_pid" 30 orca_session_spoke_since "$before"; then
        echo "orca-session: Orca ($language) did not start speaking" >&2
        cat "$work/orca-$language.log" >&2
        return 1
    fi
    if [[ ! -s "$orca_session_debug" ]]; then
        echo "orca-session: Orca's debug log $orca_session_debug is empty" >&2
        return 1
    fi
    orca_spoken_lines="$before"
}

orca_session_spoke_since() {
    (($(orca_session_lines) > $1))
}

orca_session_stop() {
    [[ -n "$orca_session_pid" ]] || return 0
    kill "$orca_session_pid" 2>/dev/null || true
    private_session_reap "$orca_session_pid"
    local kept=() pid
    for pid in "${pids[@]}"; do
        [[ "$pid" == "$orca_session_pid" ]] || kept+=("$pid")
    done
    pids=("${kept[@]}")
    orca_session_pid=""
}

orca_session_debug_lines() {
    wc -l <"$orca_session_debug"
}

# Whether Orca's debug log holds the fixed string $2 after line $1: what Orca
# has done rather than said, such as reaching the end of a page it reads.
orca_session_logged_since() {
    awk -v after="$1" -v text="$2" \
        'NR > after && index($0, text) { found = 1; exit } END { exit !found }' \
        "$orca_session_debug"
}

# Whether the sentences spoken after line $1, joined by blanks, match the
# extended regular expression $2, case ignored.
orca_session_said_since() {
    grep -Eqi -- "$2" <<<"$(tail -n +"$(($1 + 1))" "$speech_log" | tr '\n' ' ')"
}

orca_spoken() {
    local quiet=0 lines now
    if [[ -n "${3:-}" ]]; then
        wait_until "$orca_spoken_wait" orca_session_said_since "$orca_spoken_lines" "$3" || true
    fi
    lines="$(orca_session_lines)"
    while ((quiet < ${2:-1})); do
        # Still speaking at the ceiling: the count so far, and on.
        now="$(wait_until_quiet "$orca_spoken_wait" orca_session_lines)" || true
        if [[ "$now" == "$lines" ]]; then quiet=$((quiet + 1)); else quiet=1; fi
        lines="$now"
    done
    echo "== $1   (at ${SECONDS}s)"
    last_spoken="$(tail -n +"$((orca_spoken_lines + 1))" "$speech_log")"
    if [[ -n "$last_spoken" ]]; then
        local line
        while IFS= read -r line; do printf '   spoken: %s\n' "$line"; done <<<"$last_spoken"
    fi
    orca_spoken_lines="$(orca_session_lines)"
}
