#!/usr/bin/env python3
"""One table of Quorvex's speed and memory figures, each against its goal.

Runs the Google Benchmark program of bench/ and measures the quorvex binary as a process: the
headless launch, the bot's games, and the window under Xvfb (CPU use and peak memory on the idle
main menu, in a paused game and in a running time-play game).

With --baseline, the figures that have goals for drawing, memory and launch are measured again
with an older build in the same run, and each is followed by its ratio to the older build's.

usage: bench/report.py BUILD_DIR [--baseline OLD_BUILD_DIR]   (Release builds with benchmarks)
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BOT_GAMES = 100
WINDOW_FRAME = "540x960"
WINDOW_SETTLE_S = 3.0     # the script has run and the screen is at rest
WINDOW_SAMPLE_S = 10.0    # CPU time is taken over this much wall time

# Touches at 540 x 960 (design units = frame pixels): bring the time-play card to the front of
# the carousel, then start the front card.
TIME_PLAY = "wait 0.5\ntap 148 574\nwait 0.5\ntap 270 363\nwait 0.5\n"
WINDOW_SCENES = [
    ("window: idle main menu", "wait 0.5\n", 2.0),
    ("window: paused game", TIME_PLAY + "press Button_pause\nwait 0.5\n", 2.0),
    ("window: running time-play game", TIME_PLAY, 5.0),
]


class Row:
    def __init__(self, figure, value=None, unit="", goal=None, note=""):
        self.figure, self.value, self.unit, self.goal, self.note = figure, value, unit, goal, note

    def measured(self):
        if self.value is None:
            return self.note or "not measured"
        digits = 2 if self.unit == "x" else 1 if abs(self.value) < 1000 else 0
        return f"{self.value:,.{digits}f} {self.unit}".strip()

    def goal_text(self):
        return f"< {self.goal:g} {self.unit}" if self.goal is not None else "-"

    def verdict(self):
        if self.goal is None or self.value is None:
            return ""
        return "met" if self.value < self.goal else "MISSED"


# --- Google Benchmark --------------------------------------------------------------------------

# benchmark name -> (figure, unit of the table, goal in that unit)
BENCHMARKS = {
    "BM_EngineFrame300Nodes": ("engine frame, 300 nodes, no drawing", "us", 50),
    "BM_BoardFrameHeadless": ("board frame with a line clearing, no drawing", "us", 50),
    "BM_BoardFrameDrawnOffscreen": ("board frame drawn offscreen, 1080x1920", "ms", 2),
    "BM_OffscreenFrame300Sprites20Labels": ("300 sprites and 20 labels drawn offscreen, 1080x1920", "ms", None),
    "BM_PlacementInMemoryStore": ("one placement, whole path, in-memory store", "us", 20),
    "BM_PlacementDurableStore": ("one placement, whole path, durable store", "us", None),
    "BM_LaunchToFirstFrame_mean": ("launch to first frame, headless, in process", "ms", 40),
    "BM_GameOverSearch19_Cells": ("game-over search of 19 ids, cell codes, 2048 boards", "ns", None),
    "BM_GameOverSearch19_Bits": ("game-over search of 19 ids, 128-bit board, 2048 boards", "ns", 100),
}
TO_UNIT = {("ns", "ns"): 1, ("us", "ns"): 1e3, ("ns", "us"): 1e-3, ("us", "us"): 1, ("ms", "us"): 1e3,
           ("ns", "ms"): 1e-6, ("us", "ms"): 1e-3, ("ms", "ms"): 1}


def benchmark_rows(build):
    program = build / "bench" / "quorvex_bench"
    if not program.exists():
        return [Row(f, unit=u, goal=g, note="not built") for f, u, g in BENCHMARKS.values()]
    names = "|".join(n.removesuffix("_mean") for n in BENCHMARKS)
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([program, f"--benchmark_filter=^({names})(/|$)",
                        f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        results = {}
        for b in json.load(open(out.name))["benchmarks"]:
            # repeated benchmarks are named "BM_x/repeats:5"; their aggregates add "_mean" ...
            name = b.get("run_name", b["name"]).split("/")[0]
            if b.get("run_type") == "aggregate":
                name += "_" + b["aggregate_name"]
            results[name] = b
    rows = []
    for name, (figure, unit, goal) in BENCHMARKS.items():
        b = results.get(name)
        value = b["real_time"] * TO_UNIT[(b["time_unit"], unit)] if b else None
        rows.append(Row(figure, value, unit, goal, "" if b else "no result"))
    return rows


# --- the binary as a process -------------------------------------------------------------------

def timed_run(args, stdin_text):
    """Wall seconds of one run to its end."""
    start = time.perf_counter()
    subprocess.run(args, input=stdin_text, text=True, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def launch_row(quorvex, data):
    # A whole process: start, launch, one frame of 1/60 s, exit. The best of five runs; the first
    # creates the store.
    args = [quorvex, "--headless", "--data", data, "--script", "-"]
    runs = [timed_run(args, "wait 0.02\n") * 1000 for _ in range(6)]
    return Row("launch to first frame, headless, whole process", min(runs[1:]), "ms", 40)


def bot_rows(quorvex, data):
    help_text = subprocess.run([quorvex, "--help"], capture_output=True, text=True).stdout
    if "--autoplay" not in help_text:
        return [Row("bot moves per second, headless", note="not built"),
                Row(f"peak memory of a {BOT_GAMES}-game bot run", note="not built")]
    args = [str(quorvex), "--headless", "--data", data, "--autoplay", str(BOT_GAMES), "--seed", "1"]
    start = time.perf_counter()
    process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    total = re.search(r"^total: (\d+) games, (\d+) moves", out, re.M)
    if status != 0 or not total:
        return [Row("bot moves per second, headless", note=f"bot run failed ({status})")]
    moves = int(total.group(2))
    spans = re.findall(r"([\d.]+) MB in games (\d+-\d+)", out)
    rows = [Row("bot moves per second, headless", moves / wall, "moves/s"),
            Row(f"peak memory of a {BOT_GAMES}-game bot run", usage.ru_maxrss / 1024, "MB")]
    if len(spans) >= 2:
        (first_mb, first_games), (last_mb, last_games) = spans[0], spans[-1]
        rows.append(Row(f"  peak in games {last_games} against games {first_games}",
                        float(last_mb) - float(first_mb), "MB"))
    return rows


# --- the window under Xvfb ---------------------------------------------------------------------

def start_xvfb():
    """A private X display: (process, ":N"), or None."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None
    read_end, write_end = os.pipe()
    process = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", "1024x1024x24",
                                "-nolisten", "tcp"], pass_fds=[write_end],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as ready:
        number = ready.readline().strip()
    if not number:
        process.kill()
        return None
    return process, ":" + number


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def peak_memory_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return None


def window_rows(quorvex, data):
    display = start_xvfb()
    if not display:
        return [Row(name, note="no Xvfb") for name, _, _ in WINDOW_SCENES]
    xvfb, name = display
    env = dict(os.environ, DISPLAY=name)
    env.setdefault("SDL_AUDIODRIVER", "dummy")  # a sound device that mixes, as a laptop's would
    rows, peak = [], 0.0
    try:
        for figure, script, goal in WINDOW_SCENES:
            shutil.rmtree(data, ignore_errors=True)
            with tempfile.NamedTemporaryFile("w", suffix=".txt") as file:
                file.write(script)
                file.flush()
                game = subprocess.Popen([quorvex, "--frame", WINDOW_FRAME, "--data", data,
                                         "--script", file.name], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(WINDOW_SETTLE_S)
                if game.poll() is not None:
                    rows.append(Row(figure, note=f"the window stopped ({game.returncode})"))
                    continue
                cpu, wall = cpu_seconds(game.pid), time.perf_counter()
                time.sleep(WINDOW_SAMPLE_S)
                cpu, wall = cpu_seconds(game.pid) - cpu, time.perf_counter() - wall
                peak = max(peak, peak_memory_mb(game.pid) or 0)
                game.send_signal(signal.SIGTERM)  # closes the window as its close box would
                try:
                    game.wait(5)
                except subprocess.TimeoutExpired:
                    game.kill()
                    game.wait()
            rows.append(Row(figure + ", CPU of one core", 100 * cpu / wall, "%", goal))
    finally:
        xvfb.terminate()
        xvfb.wait()
    rows.append(Row(f"window: peak memory at {WINDOW_FRAME.replace('x', ' x ')}", peak or None,
                    "MB", 40))
    return rows


# --- the table ---------------------------------------------------------------------------------

def print_table(rows):
    header = ("figure", "measured", "goal", "verdict")
    cells = [header] + [(r.figure, r.measured(), r.goal_text(), r.verdict()) for r in rows]
    widths = [max(len(c[i]) for c in cells) for i in range(4)]
    for i, c in enumerate(cells):
        print(f"{c[0]:<{widths[0]}}  {c[1]:>{widths[1]}}  {c[2]:<{widths[2]}}  {c[3]}".rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))


# --- against an older build ----------------------------------------------------------------------

# The figures measured again with the baseline build, each then shown as new / old.
COMPARED = ["board frame drawn offscreen, 1080x1920",
            "launch to first frame, headless, in process",
            "launch to first frame, headless, whole process",
            f"window: peak memory at {WINDOW_FRAME.replace('x', ' x ')}"]


def with_ratios(rows, old_rows):
    old = {r.figure: r.value for r in old_rows}
    out = []
    for row in rows:
        out.append(row)
        if row.figure in COMPARED and row.value is not None and old.get(row.figure):
            out.append(Row(f"  against the baseline build's {old[row.figure]:.1f} {row.unit} (new / old)",
                           row.value / old[row.figure], "x"))
    return out


def measured_rows(build, scratch, compared_only=False):
    quorvex = build / "host" / "quorvex"
    if not quorvex.exists():
        sys.exit(f"report: {quorvex} is not built")
    rows = benchmark_rows(build)
    rows.append(launch_row(quorvex, os.path.join(scratch, "launch")))
    if not compared_only:
        rows += bot_rows(quorvex, os.path.join(scratch, "bot"))
    rows += window_rows(quorvex, os.path.join(scratch, "window"))
    return rows


def main():
    args = sys.argv[1:]
    baseline = None
    if len(args) == 3 and args[1] == "--baseline":
        baseline = Path(args[2]).resolve()
    elif len(args) != 1:
        sys.exit(__doc__.strip().splitlines()[-1])
    build = Path(args[0]).resolve()
    with tempfile.TemporaryDirectory(prefix="quorvex-bench-") as scratch:
        print("report: running the benchmarks, the headless launch, the bot and the window "
              "(a few minutes)", file=sys.stderr)
        rows = measured_rows(build, scratch)
        if baseline:
            print(f"report: the same figures with the baseline build {baseline}", file=sys.stderr)
            rows = with_ratios(rows, measured_rows(baseline, scratch, compared_only=True))
    print_table(rows)


if __name__ == "__main__":
    main()
