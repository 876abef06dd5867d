#!/usr/bin/python3
"""Compares the screenshots two builds of quorvex take of the same games, pixel by pixel.

Each scenario script of tests/host/scenarios (and a short tour of the settings scene and the
pause dialog, which clip and stretch pictures) is run headless by both binaries with a screenshot
after every few commands, at 540 x 960 and 1080 x 1920, in the day and the night theme. Prints
one line per set: how many screenshots are identical, how many differ and by how much at most
(in 1/255 of a channel), and how many pixels differ. Exit status 1 when a difference exceeds the
tolerance or the two builds took different screenshots; 2 for a bad command line.

    tools/screenshots/compare.py OLD_BINARY NEW_BINARY [--tolerance 2] [--keep DIR]

Needs Pillow (python3-pil), which `./dev shots OLD NEW` installs before it runs this.
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENARIOS = sorted((ROOT / "tests" / "host" / "scenarios").glob("*.txt"))
FRAMES = ["540x960", "1080x1920"]
SHOT_EVERY = 4  # script commands between two screenshots; the tour takes one after each wait
# Touches are in design units, which are the frame's pixels: these, like the scenario scripts,
# are written for 1080 x 1920 and scaled to the frame.
TOUCHES = ("tap", "drag", "down", "move", "up", "cancel")
NIGHT = "wait 0.5\npress Button_settings\nwait 1\ntap 540 1526.25\nwait 0.5\n"
TOUR = """press Button_settings
wait 1
drag 900 1500 200 1500
wait 1
drag 900 1500 200 1500
wait 1
press Button_home
wait 1
tap 540 726
wait 1
press Button_pause
wait 1
"""


def commands(script_text):
    return [line for line in script_text.splitlines()
            if line.strip() and not line.lstrip().startswith("#")]


def scaled(line, factor):
    words = line.split()
    if words[0] not in TOUCHES:
        return line
    return " ".join([words[0]] + [f"{float(w) * factor:g}" for w in words[1:]])


def with_screenshots(lines, every, frame, folder):
    """The script for the frame with a screenshot after every so many commands and at its end."""
    factor = int(frame.split("x")[0]) / 1080
    out, shot = [], 0
    for i, line in enumerate(lines, 1):
        out.append(scaled(line, factor))
        if i % every == 0 or i == len(lines):
            out.append(f"screenshot {folder / f'{shot:03d}.png'}")
            shot += 1
    return "\n".join(out) + "\n"


def run(binary, frame, data, script):
    subprocess.run([binary, "--headless", "--seed", "2024", "--lang", "en_US", "--frame", frame,
                    "--data", str(data), "--script", "-"], input=script, text=True, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def take(binary, lines, every, frame, night, folder):
    """The set's screenshots into folder, on a fresh data folder beside it."""
    data = folder.with_name(folder.name + "-data")
    for old in (folder, data):
        shutil.rmtree(old, ignore_errors=True)
    folder.mkdir(parents=True)
    if night:
        factor = int(frame.split("x")[0]) / 1080
        run(binary, frame, data, "\n".join(scaled(c, factor) for c in commands(NIGHT)) + "\n")
    run(binary, frame, data, with_screenshots(lines, every, frame, folder))
    return sorted(folder.glob("*.png"))


def difference(old, new):
    """(largest channel difference, pixels that differ) of two pictures of one size."""
    a, b = Image.open(old).convert("RGBA"), Image.open(new).convert("RGBA")
    if a.size != b.size:
        return None
    diff = ImageChops.difference(a, b)
    largest = max(high for _, high in diff.getextrema())
    # a pixel differs where any channel does: the channels' differences summed, then counted
    bands = diff.split()
    summed = bands[0]
    for band in bands[1:]:
        summed = ImageChops.add(summed, band)
    differing = diff.size[0] * diff.size[1] - summed.histogram()[0]
    return largest, differing


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("old", type=pathlib.Path)
    parser.add_argument("new", type=pathlib.Path)
    parser.add_argument("--tolerance", type=int, default=2, help="largest accepted difference")
    parser.add_argument("--keep", type=pathlib.Path, help="keep the screenshots in this folder")
    args = parser.parse_args()
    sets = [(path.stem, commands(path.read_text()), SHOT_EVERY) for path in SCENARIOS]
    sets.append(("tour", commands(TOUR), 2))
    failed = False
    with tempfile.TemporaryDirectory(prefix="quorvex-shots-") as scratch:
        base = args.keep or pathlib.Path(scratch)
        for name, lines, every in sets:
            for frame in FRAMES:
                for night in (False, True):
                    label = f"{name} {frame} {'night' if night else 'day'}"
                    tag = label.replace(" ", "-")
                    old = take(args.old, lines, every, frame, night, base / "old" / tag)
                    new = take(args.new, lines, every, frame, night, base / "new" / tag)
                    if [p.name for p in old] != [p.name for p in new]:
                        print(f"{label}: {len(old)} screenshots against {len(new)}")
                        failed = True
                        continue
                    same, largest, pixels = 0, 0, 0
                    for a, b in zip(old, new):
                        result = difference(a, b)
                        if result is None:
                            print(f"{label}: {a.name} differs in size")
                            failed = True
                            continue
                        same += result[0] == 0
                        largest, pixels = max(largest, result[0]), max(pixels, result[1])
                    failed |= largest > args.tolerance
                    print(f"{label}: {same} of {len(old)} identical; largest difference "
                          f"{largest}/255, at most {pixels} pixels of one screenshot differ")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
