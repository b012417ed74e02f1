# shellcheck shell=bash
# Sourced by the checks that listen to the screen reader, once
# private-session.sh, xvfb-session.sh and atspi-session.sh have started:
#
#   source scripts/lib/orca-session.sh
#   orca_session_speech_start
#   orca_session_start [LANGUAGE]     en (the default) or it
#   orca_spoken STEP EXPECTED         awaits EXPECTED, prints what was spoken
#   orca_session_await_speech SECONDS EXPECTED
#   orca_session_releases KEY         how many releases of KEY Orca has handled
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
# orca_session_await_speech waits, at most SECONDS, until what was spoken
# since the last orca_spoken holds EXPECTED: an extended regular expression,
# case ignored, matched against those sentences joined by blanks, each
# trimmed (so `5 6$` is a 5 then a 6 said last).
#
# orca_spoken awaits EXPECTED (at most $orca_spoken_wait seconds), then
# $orca_spoken_quiet seconds without new speech, for the rest of the same
# answer; prints STEP and each sentence spoken since the last call and leaves
# them, one a line, in `last_spoken`. It returns non-zero if EXPECTED was not
# heard. An empty EXPECTED is for a step that may say nothing (a move at the
# edge of a text): it only awaits the quiet, once the caller has awaited
# Orca's handling of the step's key (orca_session_releases, from Orca's debug
# log; KEY is the key's X name, as Right or Home).

orca_spoken_wait=30
orca_spoken_quiet=0.5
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

# What was spoken since the last orca_spoken, on one line.
orca_session_said() {
    tail -n +"$((orca_spoken_lines + 1))" "$speech_log" |
        sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' | paste -sd ' ' -
}

orca_session_heard() {
    local said
    said="$(orca_session_said)"
    grep -Eqi -- "$1" <<<"$said"
}

orca_session_releases() {
    grep -c -F "^^^^^ PROCESS ATSPI_KEY_RELEASED_EVENT: '$1'" "$orca_session_debug" || true
}

orca_session_await_speech() {
    wait_until "$1" orca_session_heard "$2"
}

orca_spoken() {
    local expected="$2" heard=true lines
    if [[ -n "$expected" ]]; then
        orca_session_await_speech "$orca_spoken_wait" "$expected" || heard=false
    fi
    wait_until_quiet --for "$orca_spoken_quiet" "$orca_spoken_wait" orca_session_lines >/dev/null || true
    echo "== $1   (at ${SECONDS}s)"
    # Counted first: a sentence spoken while these are printed is the next step's.
    lines="$(orca_session_lines)"
    last_spoken="$(sed -n "$((orca_spoken_lines + 1)),${lines}p" "$speech_log")"
    if [[ -n "$last_spoken" ]]; then
        local line
        while IFS= read -r line; do printf '   spoken: %s\n' "$line"; done <<<"$last_spoken"
    fi
    orca_spoken_lines="$lines"
    if ! "$heard"; then
        printf '   not heard within %s s: /%s/\n' "$orca_spoken_wait" "$expected"
        return 1
    fi
}
