"""Prints the table of one run-benchmarks.sh run from the files it left.

Usage: benchmark_table.py WORK_DIR

WORK_DIR holds what run-benchmarks.sh measured; any part may be missing:
  startup_N.json          hyperfine export of one alternated pair of start-ups
  maxrss_form, maxrss_baseline
                          peak memory in KiB, one start-up a line
  instructions_form, instructions_floor, instructions_baseline
                          callgrind's instruction count, one start-up a line
  frame_size              the size of the first painted frame
  click.txt               click_cycle_bench's lines, "KIND key=value ..."
  analysis.json           Google Benchmark's JSON, aggregates only
  typing.json             typing_bench's Google Benchmark JSON, aggregates only

Every row with a goal is checked against it. Exits 1 once the whole table is
printed if any such row missed its goal or was not measured, 0 otherwise.
"""

import glob
import json
import os
import statistics
import sys

# Goals of Form1's start-up against a bare Qt window with one label, built
# and run alongside it.
STARTUP_TIME_LIMIT = 1.15
STARTUP_MEMORY_LIMIT = 1.10
# Form1's start-up instructions against the fair floor: a bare window that
# shows the same eleven texts in the same fonts at the same places, and
# nothing else. What the program adds beyond its picture stays within 5 %.
STARTUP_INSTRUCTIONS_LIMIT = 1.05
# A click cycle against the same repaint with no click: choosing the word,
# the analysis and the three captions add at most a quarter to the paint.
CLICK_LIMIT = 1.25
# One analysis with its three texts, in nanoseconds: well under the
# hundreds of microseconds of the click around it.
ANALYSIS_LIMIT_NS = 1000.0
# A keystroke in Text1 against the same keystroke in a bare QLineEdit holding
# as much text, at the longest length the box takes: the window's own work
# on an edit must not grow with the text beyond Qt's. (At short lengths the
# few microseconds the window adds to every edit, whatever the length, make
# a ratio that says nothing about growth; those rows carry no goal.)
TYPING_LIMIT = 1.15
# xdotool types 40,000 characters in 11 s: a keystroke's share of that.
XDOTOOL_KEY_US = 11e6 / 40000


def read_lines(work, name):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def fmt(value, digits=1):
    return "-" if value is None else f"{value:.{digits}f}"


def verdict(met):
    return "pass" if met else "FAIL"


class Table:
    HEADER = ["measurement", "median", "p99", "baseline median", "ratio", "goal", "result"]

    def __init__(self):
        self.rows = []
        self.missed = []  # names of the rows that missed their goal

    def add(self, name, median="-", p99="-", base="-", ratio="-", goal="-", result="-"):
        self.rows.append([name, median, p99, base, ratio, goal, result])
        if result in ("FAIL", "not measured"):
            self.missed.append(name)

    def compared(self, name, ours, theirs, limit, p99=None):
        """A row whose goal is the ratio of two medians measured in one run."""
        goal = f"<= {limit:.2f}x"
        if not ours or not theirs:
            self.add(name, goal=goal, result="not measured")
            return
        median, base = statistics.median(ours), statistics.median(theirs)
        ratio = median / base
        self.add(name, fmt(median), fmt(p99), fmt(base), f"{ratio:.3f}x", goal,
                 verdict(ratio <= limit))

    def print(self):
        rows = self.rows + [self.HEADER]
        widths = [max(len(str(row[i])) for row in rows) for i in range(len(self.HEADER))]

        def line(cells):
            return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                             for i, (c, w) in enumerate(zip(cells, widths)))

        print()
        print(line(self.HEADER))
        print("  ".join("-" * w for w in widths))
        for row in self.rows:
            print(line(row))
        print()


def startup_rows(work, table):
    """Start-up: one hyperfine file per alternated pair, one run of each probe."""
    wall = {"form": [], "baseline": []}
    cpu = {"form": [], "baseline": []}
    paired_wall_ratios = []
    for path in glob.glob(os.path.join(work, "startup_*.json")):
        pair = {}
        with open(path) as f:
            for result in json.load(f)["results"]:
                probe = "baseline" if result["command"].endswith("startup_baseline") else "form"
                pair[probe] = result["times"][0] * 1000.0
                wall[probe].append(pair[probe])
                cpu[probe].append((result["user"] + result["system"]) * 1000.0)
        paired_wall_ratios.append(pair["form"] / pair["baseline"])
    table.compared("start-up to first paint, wall (ms)", wall["form"], wall["baseline"],
                   STARTUP_TIME_LIMIT)
    table.compared("start-up to first paint, CPU user+sys (ms)", cpu["form"], cpu["baseline"],
                   STARTUP_TIME_LIMIT)
    rss = {probe: [int(v) / 1024.0 for v in read_lines(work, f"maxrss_{probe}")]
           for probe in ("form", "baseline")}
    table.compared("start-up peak memory (max RSS, MiB)", rss["form"], rss["baseline"],
                   STARTUP_MEMORY_LIMIT)
    if not wall["form"]:
        return None
    frame = read_lines(work, "frame_size")
    return (f"start-up: {len(wall['form'])} alternated runs of each probe (hyperfine), "
            f"{len(rss['form'])} for memory (/usr/bin/time), first frame {frame[0]} on xcb; "
            f"baseline = bare QWidget with one QLabel; median of the per-pair wall ratios "
            f"{statistics.median(paired_wall_ratios):.3f}x")


def instruction_rows(work, table):
    """Start-up in instructions: Form1 against the floor (the goal) and
    against the bare window (for reference)."""
    counts = {probe: [int(v) / 1e6 for v in read_lines(work, f"instructions_{probe}")]
              for probe in ("form", "floor", "baseline")}
    table.compared("start-up instructions vs the floor (M, callgrind)", counts["form"],
                   counts["floor"], STARTUP_INSTRUCTIONS_LIMIT)
    if counts["form"] and counts["baseline"]:
        form = statistics.median(counts["form"])
        bare = statistics.median(counts["baseline"])
        table.add("start-up instructions vs a bare window (M, callgrind)", fmt(form),
                  base=fmt(bare), ratio=f"{form / bare:.3f}x")
    if not counts["form"]:
        return None
    return (f"start-up instructions: callgrind's count of the whole process to the first "
            f"painted frame on xcb, {len(counts['form'])} runs of each probe; floor = the same "
            f"eleven texts in the same controls, fonts and places, nothing else (startup_floor)")


def click_rows(work, table):
    """Per mode, the click cycle against the repaint alone of the same run."""
    measured = {}  # mode -> kind -> fields
    platform = None
    for line in read_lines(work, "click.txt"):
        kind, *items = line.split()
        fields = dict(item.split("=", 1) for item in items)
        measured.setdefault(fields["mode"], {})[kind] = fields
        platform = f"{fields['platform']}, window {fields['window']}"
    cycles = None
    for mode in ("random", "manual"):
        click = measured.get(mode, {}).get("click_cycle")
        alone = measured.get(mode, {}).get("repaint_alone")
        name = f"click cycle vs repaint alone, {mode} mode (us)"
        if click is None or alone is None:
            table.compared(name, [], [], CLICK_LIMIT)
            continue
        cycles = click["cycles"]
        table.compared(name, [float(click["median_us"])], [float(alone["median_us"])],
                       CLICK_LIMIT, p99=float(click["p99_us"]))
    if platform is None:
        return None
    return (f"click cycles: press + release on (400, 40) + synchronous repaint of the window; "
            f"baseline = the same repaint with no click; {cycles} of each per mode, "
            f"alternated in blocks; {platform}")


def analysis_rows(work, table):
    """Analysis micro benchmarks: the median of ten repetitions, in CPU time,
    which other loads on a shared machine inflate far less than wall time."""
    labels = {
        "bm_analyse_word": "analyse_word",
        "bm_sweep_all_words": "sweep of all 65536 words",
        "bm_draw_random_word": "draw_random_word",
        "bm_read_manual_word": "read_manual_word",
    }
    medians = {}
    path = os.path.join(work, "analysis.json")
    if os.path.exists(path):
        with open(path) as f:
            for bench in json.load(f)["benchmarks"]:
                if bench.get("aggregate_name") == "median" and bench["run_name"] in labels:
                    medians[bench["run_name"]] = bench
    for run_name, label in labels.items():
        bench = medians.get(run_name)
        if run_name == "bm_analyse_word":
            goal = f"< {ANALYSIS_LIMIT_NS:.0f} ns"
            if bench is None or bench["time_unit"] != "ns":
                table.add(f"{label} (ns/op, CPU)", goal=goal, result="not measured")
            else:
                time = bench["cpu_time"]
                table.add(f"{label} (ns/op, CPU)", fmt(time, 2), goal=goal,
                          result=verdict(time < ANALYSIS_LIMIT_NS))
        elif bench is not None:
            table.add(f"{label} ({bench['time_unit']}/op, CPU)", fmt(bench["cpu_time"], 2))


def typing_rows(work, table):
    """Per length, one keystroke in Text1 against one in a bare QLineEdit:
    the median of the repetitions' CPU time, halved (an iteration is a digit
    and its Backspace)."""
    path = os.path.join(work, "typing.json")
    medians = {}
    if os.path.exists(path) and os.path.getsize(path) > 0:
        with open(path) as f:
            for bench in json.load(f)["benchmarks"]:
                if bench.get("aggregate_name") == "median":
                    kind, length = bench["run_name"].split("/")
                    medians[(kind, int(length))] = bench["cpu_time"] / 2
    lengths = sorted({length for _, length in medians}) or [0]
    for length in lengths:
        ours = medians.get(("text1_keystrokes", length))
        bare = medians.get(("bare_line_edit_keystrokes", length))
        name = f"keystroke in Text1 vs bare QLineEdit, {length} characters (us, CPU)"
        if length == max(lengths):
            table.compared(name, [ours] if ours is not None else [],
                           [bare] if bare is not None else [], TYPING_LIMIT)
        elif ours is not None and bare is not None:
            table.add(name, fmt(ours), base=fmt(bare), ratio=f"{ours / bare:.3f}x")
    if not medians:
        return None
    longest = max(lengths)
    bare = medians.get(("bare_line_edit_keystrokes", longest))
    return (f"typing: a digit and its Backspace at the end of a text of each length, each "
            f"key followed by a synchronous repaint of the box; halved per key. xdotool's "
            f"typing leaves {XDOTOOL_KEY_US:.0f} us a key; Qt's own line edit takes "
            f"{fmt(bare)} us at {longest} characters, growing with the length.")


def main():
    if len(sys.argv) != 2:
        print("usage: benchmark_table.py WORK_DIR", file=sys.stderr)
        return 2
    work = sys.argv[1]
    table = Table()
    notes = [startup_rows(work, table), instruction_rows(work, table), click_rows(work, table)]
    analysis_rows(work, table)
    notes.append(typing_rows(work, table))
    table.print()
    for note in notes:
        if note is not None:
            print(note)
    if table.missed:
        print(f"\nrun-benchmarks: {len(table.missed)} row(s) missed their goal or were not measured: "
              + "; ".join(table.missed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
