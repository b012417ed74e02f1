#!/usr/bin/env bash
# Runs the real Linux screen reader (Orca, through speech-dispatcher) against
# the page, in Chromium and in Firefox ESR, with Orca in English and in
# Italian; acts as a blind user would, with real keys; prints what Orca said
# after each step and checks each step from it:
#
#   opening       the program's name, and once what it does
#   Tab           into the box: "Y (manuale)" and its role
#   Tab, Up       the options, with their group's name; Man. selected
#   Enter, Enter  4660 twice: each cycle announced exactly once, with the
#                 count, the sixteen digits (a pause between the bytes) and Y
#   Enter         65536: the refusal's title and message once, no stray "form"
#   Escape        the box and its whole entry, nothing else, briefly
#   browse mode   from the top: the title, the row, the count and Y before
#                 the box and the options
#
# Every failed point is listed at the end, and the script fails if there is
# one. Nothing is played. Everything runs in a private X server, D-Bus
# session, accessibility bus, speech-dispatcher and Orca with fresh settings
# (scripts/lib/orca-session.sh), so it neither needs nor touches a desktop
# session or the user's own screen reader.
#
# Usage: scripts/screen-reader-check-page.sh [SITE_FOLDER]   (default: builds it)
# BROWSERS="chromium firefox" and LANGUAGES="en it" choose the runs. With
# KEEP_WORK=1 the logs (Orca's debug output, the browsers', the transcripts)
# are kept and their folder named at the end; a failing run keeps them too.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh page-screen-reader
if [[ -n "${1:-}" ]]; then
    site="$(caller_path "$1")"
else
    site="$(dirname "$(bash scripts/build-web.sh | tail -n 1)")"
fi
[[ -f "$site/index.html" ]] || { echo "no index.html in $site" >&2; exit 1; }

source scripts/lib/desktop-session.sh
desktop_session_start
source scripts/lib/orca-session.sh
orca_session_speech_start

# --- the page, served on a port the system picks ----------------------------
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
pids+=($!)
server_port() { grep -o 'port [0-9]*' "$work/server.log" | head -n 1 | cut -d' ' -f2; }
server_started() { [[ -n "$(server_port)" ]]; }
wait_until 10 server_started || { echo "the page's server did not start" >&2; exit 1; }
url="http://127.0.0.1:$(server_port)/"
page_title="$(sed -n 's|.*<title>\(.*\)</title>.*|\1|p' "$site/index.html")"

# --- the browsers, each with a fresh profile and accessibility on -----------
no_sandbox=()
((EUID != 0)) || no_sandbox=(--no-sandbox)
start_chromium() {
    # Chromium offers to translate the Italian page, and Orca reads the offer.
    mkdir -p "$1/Default"
    echo '{"translate":{"enabled":false}}' >"$1/Default/Preferences"
    chromium "${no_sandbox[@]}" --user-data-dir="$1" --no-first-run \
        --no-default-browser-check --disable-background-networking \
        --disable-component-update --password-store=basic --disable-gpu \
        --disable-features=Translate --force-renderer-accessibility \
        --window-size=1200,900 about:blank \
        >"$1.log" 2>&1 &
    browser_pid=$!
}
start_firefox() {
    mkdir -p "$1"
    cat >"$1/user.js" <<'EOF'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("accessibility.force_disabled", -1);
user_pref("browser.startup.page", 0);
user_pref("browser.newtabpage.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("browser.startup.firstrunSkipsHomepage", true);
EOF
    GNOME_ACCESSIBILITY=1 firefox-esr --no-remote --profile "$1" --width 1200 --height 900 \
        about:blank >"$1.log" 2>&1 &
    browser_pid=$!
}
browser_window() {
    xdotool search --onlyvisible --pid "$browser_pid" 2>/dev/null | tail -n 1
}
browser_window_found() { [[ -n "$(browser_window)" ]]; }
browser_alive() { kill -0 "$browser_pid" 2>/dev/null; }
browser_shows_page() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$browser_pid" 2>/dev/null); do
        [[ "$(xdotool getwindowname "$window" 2>/dev/null)" != *"$page_title"* ]] || return 0
    done
    return 1
}
stop_browser() {
    kill "$browser_pid" 2>/dev/null || true
    wait "$browser_pid" 2>/dev/null || true
}

# --- what is checked ----------------------------------------------------------
failures=()
run=""
fail_point() {
    failures+=("$run: $*")
    echo "   FAILED: $*"
}
# What survives a synthesizer at the usual punctuation level: words, digits
# and the pauses of sentence punctuation; other symbols (=, |, °) are dropped.
audible() { printf '%s\n' "${1//[^[:alnum:][:space:].,;:!?()\'-]/ }"; }
# Whether the extended regular expression $1 matches $2, case ignored.
matches() { grep -Eqi -- "$1" <<<"$2"; }
# How many times $1 (a fixed string) occurs in $2, case ignored.
occurrences() { grep -Foi -- "$1" <<<"$2" | wc -l; }
# The first line of $2 that matches $1 (extended, case ignored), or 0.
first_line() {
    local n
    n="$(grep -Eni -- "$1" <<<"$2" | head -n 1 | cut -d: -f1)"
    echo "${n:-0}"
}

# Orca's message NAME in LANGUAGE ($1 $2), with its %s, if any, filled with $3.
orca_message() {
    LANGUAGE="$1" /usr/bin/python3 -c 'import sys
from orca import messages
message = getattr(messages, sys.argv[1])
print(message % sys.argv[2] if "%s" in message else message)' "$2" "${3:-}"
}
# Orca's name for the key $2 in LANGUAGE $1, as it echoes the key.
orca_key_name() {
    LANGUAGE="$1" /usr/bin/python3 -c 'import sys
from orca import keynames
print(keynames.getKeyName(sys.argv[1]))' "$2"
}
# The lines of $2 that the page made Orca say: without Orca's echo of the
# key $3 and its own messages on switching between browse and focus mode
# (language $1), which depend on Orca's settings, not on the page.
page_speech() {
    local line skip=("$(orca_key_name "$1" "$3")" "$(orca_message "$1" MODE_BROWSE)"
        "$(orca_message "$1" MODE_FOCUS)")
    while IFS= read -r line; do
        line="${line#"${line%%[![:space:]]*}"}"
        line="${line%"${line##*[![:space:]]}"}"
        [[ -z "$line" || "$line" == "${skip[0]}" || "$line" == "${skip[1]}" || "$line" == "${skip[2]}" ]] ||
            printf '%s\n' "$line"
    done <<<"$2"
}
# Whether the lines spoken after line $1 hold the fixed string $2.
spoken_since() { grep -Fq -- "$2" <<<"$(tail -n +"$(($1 + 1))" "$speech_log")"; }

key() { xdotool key --delay 150 "$@"; }
type_text() { xdotool type --delay 150 "$1"; }

# The cycle of 4660, worked out by hand: 0001 0010 0011 0100; of its mirror
# pairs (d15,d0) ... (d8,d7) three hold equal digits.
entry=4660
first_byte='0[[:space:]]+0[[:space:]]+0[[:space:]]+1[[:space:]]+0[[:space:]]+0[[:space:]]+1[[:space:]]+0'
second_byte='0[[:space:]]+0[[:space:]]+1[[:space:]]+1[[:space:]]+0[[:space:]]+1[[:space:]]+0[[:space:]]+0'
check_cycle() {
    local spoken joined
    spoken="$(audible "$1")"
    joined="$(tr '\n' '\t' <<<"$spoken")"
    (($(occurrences coincidenze "$spoken") == 1)) ||
        fail_point "$2: the count was not announced exactly once"
    matches '(^|[^0-9])3[^0-9]{0,6}coincidenze|coincidenze[^0-9]{0,12}3([^0-9]|$)' "$spoken" ||
        fail_point "$2: no count of 3"
    (($(grep -Eo "(^|[^0-9])$entry([^0-9]|$)" <<<"$spoken" | wc -l) == 1)) ||
        fail_point "$2: Y = $entry not announced exactly once"
    # Within a byte only blanks part the digits; between the bytes a pause
    # (sentence punctuation, a sentence break or a word).
    if [[ "$joined" =~ $first_byte([^01]+)$second_byte ]]; then
        [[ "${BASH_REMATCH[1]}" =~ [^[:space:]] ]] ||
            fail_point "$2: no pause between the two bytes"
    else
        fail_point "$2: the sixteen digits were not spoken"
    fi
}

# The browser itself crashed before the page was open (Chromium has been seen
# to die of a segmentation fault in its address bar's suggestions while the
# address was typed, under Orca): nothing of the page was checked yet, so the
# run is made again once, in a fresh profile; a second crash fails it.
browser_died() {
    local status=0
    wait "$browser_pid" 2>/dev/null || status=$?
    echo "   the browser ended (status $status) before the page was open; the end of its log:"
    tail -n 5 "$work/$1.log" | sed 's/^/      /' || true
}

# Waits at most two minutes for the condition $1 (a cold browser on a busy
# machine may take one); fails the point $2 and stops the browser if it never
# holds (status 1), and returns 2 at once if the browser died.
await_browser() {
    wait_until --while "$browser_pid" 120 "$1" || true
    browser_alive || { browser_died "$run_name"; return 2; }
    "$1" && return 0
    fail_point "$2"
    stop_browser
    return 1
}

# --- one run: a browser, Orca in a language -------------------------------------
check_page() {
    local browser="$1" language="$2" role stray
    run="$browser, Orca in $language"
    case "$language" in
        en) role='entry'; stray='form' ;;
        it) role='campo inserimento'; stray='modulo' ;;
    esac
    run_name="$browser-$language"
    echo "######## $run"
    "start_$browser" "$work/$run_name"
    # The page is opened from the address bar of a browser already shown
    # and active, as a user opens it: Orca reads a page on loading only in
    # the active window, and a browser opened straight onto the page races
    # its window's activation against the page's load.
    await_browser browser_window_found "no browser window" || return
    xdotool windowactivate --sync "$(browser_window)" || true
    orca_spoken "$browser shown, empty" 2
    key ctrl+l
    type_text "$url"
    orca_spoken "the address typed"
    local before="$orca_spoken_lines" logged
    logged="$(orca_session_debug_lines)"
    key Return
    # Loaded once the window shows the page's title and Orca says so, in its
    # own words.
    await_browser browser_shows_page "no window titled $page_title" || return
    wait_until 60 spoken_since "$before" "$(orca_message "$language" PAGE_LOADING_END_NAMED "$page_title")" ||
        fail_point "the page's loading not spoken"
    # Orca then reads the whole page by itself. A key pressed before that read
    # has ended interrupts it, and Orca's web script takes an interrupted read
    # as one still going: it then never switches to focus mode, not even in
    # the box, and the digits typed there become browse-mode commands. On a
    # busy machine the read can stall for seconds between two parts, so its
    # end is awaited as Orca logs it, not as a pause in its speech.
    wait_until 90 orca_session_logged_since "$logged" "WEB: textLines complete" ||
        fail_point "opening: Orca's reading of the page never ended"
    orca_spoken "$browser opened $url"
    local opening="$last_spoken"
    matches 'correlazione di matrice' "$opening" || fail_point "opening: the name was not spoken"
    local repeated
    repeated="$(grep -E '.{30}' <<<"$opening" | sort | uniq -d | head -n 1 || true)"
    [[ -z "$repeated" ]] || fail_point "opening: spoken twice: $repeated"
    # What the program does: it works on the sixteen binary digits of Y.
    matches 'cifre|bit' "$opening" || fail_point "opening: what the program does was not spoken"

    key Tab
    orca_spoken "Tab: into Y (manuale)" 1 'Y \(manuale\)'
    matches 'Y \(manuale\)' "$last_spoken" || fail_point "Tab: 'Y (manuale)' not spoken"
    matches "$role" "$last_spoken" || fail_point "Tab: the role '$role' not spoken"

    local before_tab="$orca_spoken_lines"
    key Tab
    orca_spoken "Tab: to the options" 1 'Origine del numero Y'
    matches 'Origine del numero Y' "$last_spoken" || fail_point "Tab: the group's name not spoken"
    matches 'Cas\.?' "$last_spoken" || fail_point "Tab: 'Cas.' not spoken"
    # On the options Orca may switch to browse mode, where the arrows move
    # through the page; a user switches back to have them select.
    if spoken_since "$before_tab" "$(orca_message "$language" MODE_BROWSE)"; then
        key Insert+a
        orca_spoken "Orca+A: focus mode"
    fi
    key Up
    orca_spoken "Up: Man." 1 '(^|[^[:alpha:]])Man'
    matches 'Man\.?' "$last_spoken" || fail_point "Up: 'Man.' not spoken"

    key shift+Tab
    orca_spoken "Shift+Tab: back to Y (manuale)"
    type_text "$entry"
    orca_spoken "typed $entry"
    key Return
    orca_spoken "Enter: a cycle of $entry" 1 "coincidenz.*(^|[^0-9])$entry([^0-9]|\$)"
    check_cycle "$last_spoken" "first Enter"
    key Return
    orca_spoken "Enter again, the same number" 1 "coincidenz.*(^|[^0-9])$entry([^0-9]|\$)"
    check_cycle "$last_spoken" "second Enter"

    key ctrl+a
    type_text 65536
    orca_spoken "typed 65536 over the selection"
    key Return
    orca_spoken "Enter: 65536 refused" 1 'numero intero da 0 a 65535'
    (($(occurrences 'Valore non accettato' "$last_spoken") == 1)) ||
        fail_point "refusal: the title not spoken exactly once"
    (($(occurrences 'numero intero da 0 a 65535' "$last_spoken") == 1)) ||
        fail_point "refusal: the message not spoken exactly once"
    ! matches "(^|[^[:alpha:]])$stray([^[:alpha:]]|$)" "$last_spoken" ||
        fail_point "refusal: a stray '$stray'"

    key Escape
    orca_spoken "Escape: the refusal closed" 1 '(^|[^0-9])65536([^0-9]|$)'
    local closing
    closing="$(page_speech "$language" "$last_spoken" Escape)"
    matches 'Y \(manuale\)' "$closing" || fail_point "Escape: the box not spoken"
    matches '(^|[^0-9])65536([^0-9]|$)' "$closing" || fail_point "Escape: the whole entry not spoken"
    echo "   the page's part: ${#closing} characters"
    # About 120 characters: the box, its entry and its description, which
    # Orca's Italian names for the role and the landmark make a little longer.
    ((${#closing} <= 130)) || fail_point "Escape: ${#closing} characters spoken, more than 130"
    ! matches "coincidenz|$entry|cifre" "$closing" ||
        fail_point "Escape: earlier results or the description spoken again"

    # Browse mode from the top, a line at a time, until the options.
    key Insert+a
    orca_spoken "Orca+A: browse mode"
    key ctrl+Home
    orca_spoken "Ctrl+Home: the top of the page"
    local reading="$last_spoken" line
    for line in {1..16}; do
        key Down
        orca_spoken "Down ($line)"
        reading+=$'\n'"$last_spoken"
        ! matches '(^|[^[:alpha:]])Cas\.' "$last_spoken" || break
    done
    local title row count y box options
    title="$(first_line 'correlazione di matrice' "$reading")"
    row="$(first_line '([01][^0-9]+){15}[01]' "$reading")"
    count="$(first_line 'coincidenze[^0-9]{0,6}[0-9]' "$reading")"
    y="$(first_line '(^|[^[:alpha:]])Y[^[:alnum:](]{0,6}[0-9]' "$reading")"
    # Browse mode may read the box's name and its role on separate lines.
    box="$(first_line "(^|[^[:alpha:]])$role([^[:alpha:]]|$)" "$reading")"
    options="$(first_line '(^|[^[:alpha:]])(Man|Cas)\.' "$reading")"
    echo "   browse mode met, by line: title $title, row $row, count $count, Y $y, box $box, options $options"
    local names=(title row count Y box options) order=("$title" "$row" "$count" "$y" "$box" "$options") i
    for ((i = 0; i < ${#order[@]}; i++)); do
        ((order[i] > 0)) || fail_point "browse mode: ${names[i]} not met"
    done
    for ((i = 1; i < ${#order[@]}; i++)); do
        if ((order[i - 1] > 0 && order[i] > 0 && order[i - 1] >= order[i])); then
            fail_point "browse mode: ${names[i - 1]} not met before ${names[i]}"
        fi
    done
    stop_browser
}

for language in ${LANGUAGES:-en it}; do
    orca_session_start "$language"
    orca_spoken "Orca started ($language)"
    for browser in ${BROWSERS:-chromium firefox}; do
        for attempt in 1 2; do
            status=0
            check_page "$browser" "$language" || status=$?
            ((status == 2)) || break
            if ((attempt == 2)); then
                fail_point "the browser crashed twice before the page was open"
            else
                echo "   once more, in a fresh profile"
                rm -rf "${work:?}/$browser-$language"
            fi
        done
    done
    orca_session_stop
done

if ((${#failures[@]} > 0)); then
    echo "screen-reader-check-page: ${#failures[@]} points failed:" >&2
    printf '  %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "screen-reader-check-page: every point heard in every browser and language"
