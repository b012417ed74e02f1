#!/usr/bin/env bash
# Builds the benchmarks in release mode and measures, in one go:
#   - start-up to the first painted frame of Form1 against a bare Qt window
#     (one QLabel) built in the same tree: wall time, CPU time, peak memory;
#   - the instructions of that start-up (callgrind's count of the whole
#     process) for Form1, for the fair floor (startup_floor: the same picture
#     and nothing else) and for the bare window;
#   - one click cycle on a blank point of the window against the same repaint
#     with no click, random and manual mode;
#   - one keystroke in Text1 against one in a bare QLineEdit, at text
#     lengths up to the box's limit;
#   - the analysis micro benchmarks.
# then prints one table of medians and ratios (bench/benchmark_table.py), and
# exits non-zero if any row missed its goal or could not be measured.
#
# The two start-up probes run alternately, one pair at a time, under Xvfb
# (1280x1024x24) with openbox so that the windows open maximised as the real
# program's does. The machine may be noisy: compare the ratios within one run,
# not the absolute figures across runs.
#
# Usage: bench/run-benchmarks.sh [--build-only | --smoke]
#   --build-only  build every benchmark binary and run nothing
#   --smoke       build, then run each probe once, briefly, under Xvfb with
#                 openbox, to show that it works: no table, no goals (CI's use)
# Environment: STARTUP_RUNS (default 40), MEMORY_RUNS (15), INSTRUCTION_RUNS (3),
# CLICK_CYCLES (5000)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"

build_only=false
smoke=false
case "${1:-}" in
    "") ;;
    --build-only) build_only=true ;;
    --smoke) smoke=true ;;
    *)
        echo "usage: bench/run-benchmarks.sh [--build-only | --smoke]" >&2
        exit 2
        ;;
esac

startup_runs="${STARTUP_RUNS:-40}"
memory_runs="${MEMORY_RUNS:-15}"
instruction_runs="${INSTRUCTION_RUNS:-3}"
click_cycles="${CLICK_CYCLES:-5000}"

# The release preset configures the tests too, hence the test group; the
# benchmarks are built only when asked for.
bash scripts/install-deps.sh build test bench
cmake --preset release -DCOINCIDENZE_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target analysis_bench startup_form1 startup_floor \
    startup_baseline click_cycle_bench typing_bench
$build_only && exit 0

bin="$root/build/release/bench"
form="$bin/startup_form1"
floor="$bin/startup_floor"
baseline="$bin/startup_baseline"
# hyperfine -N splits its commands into words itself; quoted, a path with
# blanks stays one word.
form_command="$(printf '%q' "$form")"
baseline_command="$(printf '%q' "$baseline")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Qt complains on every start without a runtime directory; both probes get
# the same private one.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

source scripts/lib/xvfb-session.sh
x_ready=false
if xvfb_session_start 1280x1024x24; then
    x_ready=true
fi

# A probe that never sees its first frame would wait for ever; none takes
# more than a few seconds, or a minute under callgrind.
probe_limit=60
callgrind_limit=600

# Prints the instructions a probe runs from its start to its first painted
# frame: callgrind's count for the whole process, the loader included. The
# count barely moves from run to run, unlike times on a shared machine.
count_instructions() {
    local out="$work/callgrind.out"
    if ! timeout "$callgrind_limit" valgrind --tool=callgrind --callgrind-out-file="$out" "$1" \
        >/dev/null 2>"$work/callgrind.log"; then
        cat "$work/callgrind.log" >&2
        return 1
    fi
    sed -n 's/^totals: //p' "$out"
}

if $smoke; then
    $x_ready || exit 1
    export QT_QPA_PLATFORM=xcb
    for probe in "$form" "$floor" "$baseline"; do
        timeout "$probe_limit" "$probe" --print-size
    done
    echo "startup_floor: $(count_instructions "$floor") instructions (callgrind)"
    timeout "$probe_limit" "$bin/click_cycle_bench" --cycles 50 --warmup 5
    timeout "$probe_limit" "$bin/typing_bench" --benchmark_min_time=0.01 \
        --benchmark_filter='/(0|1000)$'
    echo "run-benchmarks: every probe ran"
    exit 0
fi

echo "== analysis micro benchmarks" >&2
"$bin/analysis_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/analysis.json" 2>"$work/analysis.log"

if $x_ready; then
    export QT_QPA_PLATFORM=xcb
    # Every probe must measure a frame of the same, maximised size.
    first_frame() { timeout "$probe_limit" "$1" --print-size 2>&1 | sed -n 's/^first paint: //p'; }
    form_size="$(first_frame "$form")"
    floor_size="$(first_frame "$floor")"
    baseline_size="$(first_frame "$baseline")"
    echo "first painted frame: Form1 $form_size, floor $floor_size, baseline $baseline_size" >&2
    if [[ -z "$form_size" || "$form_size" != "$floor_size" || "$form_size" != "$baseline_size" ]]; then
        echo "run-benchmarks: the probes painted different first frames" >&2
        exit 1
    fi
    echo "$form_size" >"$work/frame_size"

    echo "== start-up, $startup_runs alternated pairs" >&2
    hyperfine -N --warmup 3 --runs 1 --style none "$form_command" "$baseline_command" >/dev/null
    # One hyperfine call per pair: given both commands and N runs, hyperfine
    # would finish all runs of the first before starting the second, and any
    # drift in the machine's load would land on one probe only.
    for i in $(seq "$startup_runs"); do
        # Swap the order every pair so neither probe always runs second.
        if ((i % 2)); then
            pair=("$form_command" "$baseline_command")
        else
            pair=("$baseline_command" "$form_command")
        fi
        hyperfine -N --runs 1 --style none --export-json "$work/startup_$i.json" \
            "${pair[@]}" >/dev/null
    done

    echo "== peak memory, $memory_runs alternated pairs" >&2
    for i in $(seq "$memory_runs"); do
        if ((i % 2)); then pair=(form baseline); else pair=(baseline form); fi
        for probe in "${pair[@]}"; do
            program="$form"
            [[ "$probe" == baseline ]] && program="$baseline"
            /usr/bin/time -f %M -o "$work/time.out" "$program" >/dev/null 2>&1
            tail -n 1 "$work/time.out" >>"$work/maxrss_$probe"
        done
    done

    echo "== start-up instructions, callgrind, $instruction_runs runs of each probe" >&2
    for i in $(seq "$instruction_runs"); do
        for probe in form floor baseline; do
            program="$form"
            [[ "$probe" == floor ]] && program="$floor"
            [[ "$probe" == baseline ]] && program="$baseline"
            count_instructions "$program" >>"$work/instructions_$probe" || true
        done
    done

    echo "== click cycles on xcb" >&2
    if ! "$bin/click_cycle_bench" --cycles "$click_cycles" >"$work/click.txt" \
        2>"$work/click.log"; then
        cat "$work/click.log" >&2
        echo "run-benchmarks: the click benchmark failed on xcb; trying offscreen" >&2
        : >"$work/click.txt"
    fi
else
    echo "run-benchmarks: no X server with a window manager; start-up not measured" >&2
fi
if [[ ! -s "$work/click.txt" ]]; then
    echo "== click cycles offscreen" >&2
    # A failure leaves the click rows unmeasured; the table says so.
    QT_QPA_PLATFORM=offscreen "$bin/click_cycle_bench" --cycles "$click_cycles" \
        >"$work/click.txt" || : >"$work/click.txt"
fi

echo "== keystrokes against the text's length" >&2
typing_platform=offscreen
$x_ready && typing_platform=xcb
QT_QPA_PLATFORM="$typing_platform" "$bin/typing_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json \
    >"$work/typing.json" 2>"$work/typing.log" || : >"$work/typing.json"

# Its status is the script's: non-zero when a row missed its goal.
python3 bench/benchmark_table.py "$work"
