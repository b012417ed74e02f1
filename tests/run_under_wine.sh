#!/usr/bin/env bash
# Runs a Windows test program under Wine, as CMake's cross-compiling
# emulator: run_under_wine.sh WINEPREFIX PROGRAM.exe [ARGUMENTS...]
#
# The Wine prefix is the build's own, made on first use; the lock keeps two
# tests that start at once from both making it. Wine hands the Unix
# environment to a Windows program less the QT_ variables (a Linux Qt's
# settings would mislead a Windows one), and passes WINEQT_X on as QT_X; so
# every QT_ variable the test sets is handed on that way.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine's first start would otherwise offer to download Mono and Gecko.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
            wineboot --init >/dev/null 2>&1
            wineserver --wait
        fi
    ) 9>"$WINEPREFIX.lock"
fi

# One Wine server for the whole run, kept a minute after its last program:
# a server started afresh for each of the many short tests would make most
# of the run's time. It fails harmlessly when one is already running. A new
# one gets Wine's own background programs started at once, apart from the
# caller's output: started by the test instead, they would hold that open
# as long as the server lives, and ctest waits for it to close.
if wineserver -p60 </dev/null >/dev/null 2>&1; then
    wineboot </dev/null >/dev/null 2>&1
fi

while IFS= read -r name; do
    [[ "$name" == QT_* ]] && export "WINE$name=${!name}"
done < <(compgen -e)
exec wine "$@"
