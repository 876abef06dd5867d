#!/usr/bin/env python3
"""One table of Quorvex's speed and memory figures, each against its goal.

Runs the Google Benchmark program of bench/ and measures the quorvex binary as a process: the
headless launch, the bot's games, and the window under Xvfb (CPU use and peak memory on the idle
main menu, in a paused game and in a running time-play game, the first two with sound off and
the menu again after effects have sounded, and the peak memory over a tour of a whole game and
the settings scene).
Where the same work done the old way is measured in the same run (a benchmark variant, or the
scene with sound on), the last column gives the figure as a ratio of the old one.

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
SILENT_SETTLE_S = 8.0     # the same for the longer scripts of the scenes with sound off
WINDOW_SAMPLE_S = 10.0    # CPU time is taken over this much wall time

# Touches at 540 x 960 (design units = frame pixels): bring the time-play card to the front of
# the carousel, then start the front card.
TIME_PLAY = "wait 0.5\ntap 148 574\nwait 0.5\ntap 270 363\nwait 0.5\n"
WINDOW_SCENES = [
    ("window: idle main menu", "wait 0.5\n", 2.0),
    ("window: paused game", TIME_PLAY + "press Button_pause\nwait 0.5\n", 2.0),
    ("window: running time-play game", TIME_PLAY, 5.0),
]
# Scenes that must cost nothing at all. The sound switch turned off in the pause dialog (its
# click still sounding), then the scene: nothing can sound. Or sound on, the menu reached through
# a game and the pause dialog, their clicks played: the audio device, opened for them, is let go
# a second after the last one.
SOUND_OFF = "press Button_pause\nwait 0.7\npress Button_voice_on\nwait 0.5\n"
THROUGH_PAUSE = "press Button_pause\nwait 0.7\npress Button_home\nwait 1\n"
SILENT_SCENES = [  # (figure, script, the scene with sound on it is set against)
    ("window: idle main menu, sound on, after effects", TIME_PLAY + THROUGH_PAUSE,
     "window: idle main menu"),
    ("window: idle main menu, sound off", TIME_PLAY + SOUND_OFF + "press Button_home\nwait 1\n",
     "window: idle main menu"),
    ("window: paused game, sound off", TIME_PLAY + SOUND_OFF, "window: paused game"),
]
SILENT_SAMPLE_S = 60.0

# The tour the window's peak memory is measured over: the menu, a whole game played move by move
# (the bot's first game of this seed, recorded headless and played again with the same seed in
# the window), home, and the settings scene.
TOUR_SEED = 4
TOUR_SETTLE_S = 30.0     # the script has run to its end
TOUR_SAMPLE_S = 5.0
MODE_CARD = {"one_player": "", "time_play": "tap 148 574\nwait 0.5\n",
             "hard_mode": "tap 392 574\nwait 0.5\n"}


class Row:
    """One figure. goal: a bound it must stay under (or at, with at_most); before: the same figure
    measured the old way in this run."""

    def __init__(self, figure, value=None, unit="", goal=None, note="", before=None,
                 at_most=False, digits=None):
        self.figure, self.value, self.unit, self.goal, self.note = figure, value, unit, goal, note
        self.before, self.at_most = before, at_most
        self.digits = digits

    def shown(self, value):
        digits = (self.digits if self.digits is not None else 2 if self.unit == "x"
                  else 1 if abs(value) < 1000 else 0)
        return f"{value:,.{digits}f} {self.unit}".strip()

    def measured(self):
        if self.value is None:
            return self.note or "not measured"
        return self.shown(self.value)

    def goal_text(self):
        if self.goal is None:
            return "-"
        bound = self.shown(self.goal) if self.digits is not None else f"{self.goal:g} {self.unit}"
        return f"{'<=' if self.at_most else '<'} {bound.strip()}"

    def verdict(self):
        if self.goal is None or self.value is None:
            return ""
        if self.at_most:
            value = round(self.value, self.digits if self.digits is not None else 1)
            return "met" if value <= self.goal else "MISSED"
        return "met" if self.value < self.goal else "MISSED"

    def against_before(self):
        if self.before is None or self.value is None:
            return ""
        ratio = f"{self.value / self.before:.2f}x" if self.before else "-"
        return f"{ratio} of {self.shown(self.before)} before"


# --- Google Benchmark --------------------------------------------------------------------------

# benchmark name -> (figure, unit of the table, goal in that unit)
BENCHMARKS = {
    "BM_EngineFrame300Nodes": ("engine frame, 300 nodes, no drawing", "us", 50),
    "BM_BoardFrameHeadless": ("board frame with a line clearing, no drawing (a row played every 30 frames)", "us", 50),
    "BM_BoardFrameMidGameDrawn": ("mid-game board frame drawn offscreen, 1080x1920 (63 cells, a held piece, its preview)", "ms", 2),
    "BM_OffscreenFrame300Sprites20Labels": ("300 sprites and 20 labels drawn offscreen, 1080x1920", "ms", None),
    "BM_PlacementInMemoryStore": ("one placement, whole path, in-memory store (tray re-set untimed)", "us", 20),
    "BM_PlacementDurableStore": ("one placement, whole path, durable store (tray re-set untimed)", "ms", 0.4),
    "BM_StoredRecordSaveAtMove10000": ("a move's save of the game's record, 10,000 moves into a game", "us", 10),
    "BM_LaunchToFirstFrame_mean": ("launch to first frame, headless, in process", "ms", 40),
    "BM_GameOverSearch19_Cells": ("game-over search of 19 ids, cell codes, 2048 boards", "ns", None),
    "BM_GameOverSearch19_Bits": ("game-over search of 19 ids, 128-bit board, 2048 boards", "ns", 100),
    # the last of its sizes, 2000 to 200000 friends: linear in the friends, not quadratic
    "BM_LoginWithFriends": ("login with 200000 friends and their scores, desktop kit", "ms", 1000),
}
# benchmark -> the same work done the old way, run alongside for the ratio
BEFORE = {"BM_PlacementDurableStore": "BM_PlacementDurableStoreAsBefore"}
# (benchmark, counter per iteration) -> (figure, goal at most)
COUNTERS = {
    ("BM_PlacementDurableStore", "syncs"): ("  syncs per durable placement", 2),
    ("BM_PlacementDurableStore", "commits"): ("  commits per durable placement", None),
    # the same after a short run and a long one: nothing a move makes piles up
    ("BM_PlacementInMemoryStore", "board_nodes"): ("  the board layer's nodes after the run", None),
}
TO_UNIT = {("ns", "ns"): 1, ("us", "ns"): 1e3, ("ns", "us"): 1e-3, ("us", "us"): 1, ("ms", "us"): 1e3,
           ("ns", "ms"): 1e-6, ("us", "ms"): 1e-3, ("ms", "ms"): 1}


def benchmark_rows(build):
    program = build / "bench" / "quorvex_bench"
    if not program.exists():
        return [Row(f, unit=u, goal=g, note="not built") for f, u, g in BENCHMARKS.values()]
    names = "|".join(n.removesuffix("_mean") for n in [*BENCHMARKS, *BEFORE.values()])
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

    def in_unit(b, unit):
        return b["real_time"] * TO_UNIT[(b["time_unit"], unit)] if b else None

    rows = []
    for name, (figure, unit, goal) in BENCHMARKS.items():
        b, before = results.get(name), results.get(BEFORE.get(name))
        digits = 2 if unit == "ms" and goal is not None and goal < 1 else None
        rows.append(Row(figure, in_unit(b, unit), unit, goal, "" if b else "no result",
                        before=in_unit(before, unit), digits=digits))
        for (counted, counter), (counter_figure, most) in COUNTERS.items():
            if counted == name and b and counter in b:
                rows.append(Row(counter_figure, b[counter], goal=most, at_most=True, digits=2,
                                before=(before or {}).get(counter)))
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
    """CPU time of the process's threads: to the nanosecond from the scheduler's own count where the
    system keeps it (a figure of 0.00 % needs better than the 10 ms of a clock tick), else in
    clock ticks."""
    try:
        return sum(int((task / "schedstat").read_text().split()[0])
                   for task in Path(f"/proc/{pid}/task").iterdir()) / 1e9
    except (OSError, ValueError, IndexError):
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def peak_memory_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return None


def tour_script(quorvex, scratch):
    """The tour's script commands, or None when the bot's game cannot be had."""
    games = os.path.join(scratch, "tour-games")
    run = subprocess.run([quorvex, "--headless", "--data", os.path.join(scratch, "tour-bot"),
                          "--autoplay", "1", "--seed", str(TOUR_SEED), "--record-games", games],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        game = json.load(open(os.path.join(games, "game-1.json")))
    except (OSError, ValueError):
        return None
    if run.returncode != 0 or game.get("mode") not in MODE_CARD:
        return None
    moves = "".join(f"place {' '.join(move.split(',')[:3])}\nwait 0.3\n"
                    for move in game["moves"].split())
    return ("wait 0.5\n" + MODE_CARD[game["mode"]] + "tap 270 363\nwait 1\n" + moves +
            "wait 2\npress Button_home\nwait 1\npress Button_settings\nwait 2\n")


def window_load(quorvex, data, env, script, settle_s, sample_s, options=()):
    """(percent of one core, peak MB) of the window at rest after the script, or a note."""
    shutil.rmtree(data, ignore_errors=True)
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as file:
        file.write(script)
        file.flush()
        game = subprocess.Popen([quorvex, "--frame", WINDOW_FRAME, "--data", data,
                                 "--script", file.name, *options], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(settle_s)
        if game.poll() is not None:
            return None, None, f"the window stopped ({game.returncode})"
        cpu, wall = cpu_seconds(game.pid), time.perf_counter()
        time.sleep(sample_s)
        cpu, wall = cpu_seconds(game.pid) - cpu, time.perf_counter() - wall
        peak = peak_memory_mb(game.pid)
        game.send_signal(signal.SIGTERM)  # closes the window as its close box would
        try:
            game.wait(5)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    return 100 * cpu / wall, peak, ""


TOUR_FIGURE = (f"window: peak memory at {WINDOW_FRAME.replace('x', ' x ')} over a tour (menu, "
               "a whole game, the settings scene)")


def window_rows(quorvex, data):
    scenes = ([name for name, _, _ in WINDOW_SCENES] + [name for name, _, _ in SILENT_SCENES] +
              [TOUR_FIGURE])
    tour = tour_script(quorvex, os.path.dirname(data))
    display = start_xvfb()
    if not display:
        return [Row(name, note="no Xvfb") for name in scenes]
    xvfb, name = display
    env = dict(os.environ, DISPLAY=name)
    env.setdefault("SDL_AUDIODRIVER", "dummy")  # a sound device that mixes, as a laptop's would
    rows, peak, measured = [], 0.0, {}
    try:
        for figure, script, goal in WINDOW_SCENES:
            cpu, scene_peak, note = window_load(quorvex, data, env, script, WINDOW_SETTLE_S,
                                                  WINDOW_SAMPLE_S)
            peak = max(peak, scene_peak or 0)
            measured[figure] = cpu
            rows.append(Row(figure + ", CPU of one core", cpu, "%", goal, note))
        for figure, script, sound_on in SILENT_SCENES:
            cpu, scene_peak, note = window_load(quorvex, data, env, script, SILENT_SETTLE_S,
                                                  SILENT_SAMPLE_S)
            peak = max(peak, scene_peak or 0)
            rows.append(Row(f"{figure}, CPU of one core over {SILENT_SAMPLE_S:g} s", cpu, "%", 0,
                            note, before=measured.get(sound_on), at_most=True, digits=2))
        if tour:
            _, tour_peak, note = window_load(quorvex, data, env, tour, TOUR_SETTLE_S,
                                             TOUR_SAMPLE_S, ("--seed", str(TOUR_SEED)))
            peak = max(peak, tour_peak or 0)
            rows.append(Row(TOUR_FIGURE, tour_peak, "MB", 40, note))
        else:
            rows.append(Row(TOUR_FIGURE, goal=40, note="the bot's game could not be recorded"))
    finally:
        xvfb.terminate()
        xvfb.wait()
    rows.append(Row(f"window: peak memory at {WINDOW_FRAME.replace('x', ' x ')}", peak or None,
                    "MB", 40))
    return rows


# --- the table ---------------------------------------------------------------------------------

def print_table(rows):
    header = ("figure", "measured", "goal", "verdict", "against the old way, same run")
    cells = [header] + [(r.figure, r.measured(), r.goal_text(), r.verdict(), r.against_before())
                        for r in rows]
    widths = [max(len(c[i]) for c in cells) for i in range(len(header))]
    for i, c in enumerate(cells):
        print(f"{c[0]:<{widths[0]}}  {c[1]:>{widths[1]}}  {c[2]:<{widths[2]}}  "
              f"{c[3]:<{widths[3]}}  {c[4]}".rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))


# --- against an older build ----------------------------------------------------------------------

# The figures measured again with the baseline build, each then shown as new / old.
COMPARED = ["launch to first frame, headless, in process",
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
