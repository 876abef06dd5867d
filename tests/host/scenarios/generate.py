#!/usr/bin/env python3
"""Writes the whole-game scripts of this folder: each starts a mode from the main menu and plays
greedy moves (the first waiting piece that fits, on the first cell where it fits) through the real
binary until the game-over dialog opens. Rerun it when the game's random draws change:

    tests/host/scenarios/generate.py build/host/quorvex
"""
import json
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).parent
# Squares of each piece id (dx, dy), reference square first.
SHAPES = [
    [(0, 0)], [(0, 0), (1, 0)], [(0, 0), (0, 1)], [(0, 0), (1, 0), (0, 1), (1, 1)],
    [(0, 0), (0, 1), (1, 1)], [(0, 0), (0, 1), (-1, 1)], [(0, 0), (1, 0), (0, 1)],
    [(0, 0), (-1, 0), (0, 1)], [(0, 0), (1, 0), (-1, 0)], [(0, 0), (0, 1), (0, 2)],
    [(0, 0), (0, 1), (0, 2), (-1, 0), (-2, 0)], [(0, 0), (0, 1), (0, 2), (1, 0), (2, 0)],
    [(0, 0), (0, 1), (0, 2), (1, 2), (2, 2)], [(0, 0), (0, 1), (0, 2), (-1, 2), (-2, 2)],
    [(0, 0), (-1, 2), (0, 2), (1, 2), (-1, 1), (0, 1), (1, 1), (-1, 0), (1, 0)],
    [(0, 0), (-1, 0), (1, 0), (2, 0)], [(0, 0), (0, 1), (0, 2), (0, 3)],
    [(0, 0), (-1, 0), (-2, 0), (1, 0), (2, 0)], [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4)],
]
SLOT_BITS = [0x2000, 0x4000, 0x8000]
# Taps that bring a mode's card to the front of the carousel, then start it (1080 x 1920).
STARTS = {
    "one_player": ["tap 540 726"],
    "hard_mode": ["tap 784 1148", "wait 0.5", "tap 540 726"],
    "time_play": ["tap 296 1148", "wait 0.5", "tap 540 726"],
}
SEED = 2024


def fits(board, piece, index):
    column, row = divmod(index, 10)
    for dx, dy in SHAPES[piece]:
        c, r = column + dx, row + dy
        if not (0 <= c < 10 and 0 <= r < 10) or board[c * 10 + r] & 0x1000:
            return False
    return True


def next_move(dump):
    board = dump["board"]
    for code in dump["tray"]:
        slot = next(i for i, bit in enumerate(SLOT_BITS) if code & bit)
        for index in range(100):
            if fits(board, code & 0xFF, index):
                return f"place {slot} {index // 10} {index % 10}"
    return None


def run(binary, lines):
    with tempfile.TemporaryDirectory() as data:
        script = "\n".join(lines + ["dump -"]) + "\n"
        result = subprocess.run([binary, "--headless", "--data", data, "--lang", "en_US",
                                 "--seed", str(SEED), "--script", "-"],
                                input=script, capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"quorvex failed ({result.returncode}) on:\n{script}\n{result.stderr[-2000:]}")
        return json.loads(result.stdout)


def play(binary, mode):
    lines = ["wait 0.5"] + STARTS[mode] + ["wait 0.5"]
    while True:
        dump = run(binary, lines)
        if "GameOverLayer" in dump["dialogs"]:
            return lines
        move = next_move(dump)
        if move is None or (mode == "time_play" and len(lines) > 20):
            lines.append("wait 125")  # time play: the clock ends it
            continue
        lines += [move, "wait 0.5"]


def main():
    binary = sys.argv[1]
    for mode in STARTS:
        lines = play(binary, mode)
        header = [f"# A whole {mode.replace('_', ' ')} game with --seed {SEED}, made by generate.py."]
        (HERE / f"{mode}.txt").write_text("\n".join(header + lines) + "\n")
        print(mode, sum(line.startswith("place") for line in lines), "moves")


if __name__ == "__main__":
    main()
