#!/usr/bin/env python3
"""Kills the game with SIGKILL at random instants while the bot plays, and relaunches it on the
same data folder each time. After every kill the stored settings record must be whole (its CRC
checks out), must not have fallen back to defaults (the time stamp of the first launch survives,
best scores and the games count never go down), no store file may have been moved aside as
damaged, and the relaunched game must show exactly the position the record holds. Every launch
keeps a save journal (--save-journal): the record found after a kill must be the last one the
killed game set out to save, or the one before it.

    tools/robustness/kill_test.py [--binary build/host/quorvex] [--kills 200] [--seed 1]

Exit status 0 when every kill passed; the first failure is printed with its kill number and seed.
"""
import argparse
import json
import os
import pathlib
import random
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

RECORD_SIZE = 1020
CRC_OFFSET, CRC_FILL = 204, 0xC0DEC0DE
CURRENT_VERSION = 0x1002
EMPTY_CELL, OCCUPIED_BIT = 20, 0x1000


class Record:
    """The fields of the stored 1020-byte record that the test reads."""

    def __init__(self, data: bytes):
        if len(data) != RECORD_SIZE:
            raise Failure(f"the stored record is {len(data)} bytes long")
        self.data = data
        ints = lambda offset, n: list(struct.unpack_from(f"<{n}i", data, offset))
        self.version, self.game_play_type = ints(0, 2)
        self.highest_scores = ints(8, 4)
        self.current_scores = ints(24, 1)[0]
        self.group_box = ints(28, 3)
        self.restore_game = ints(40, 1)[0]
        self.cells = list(data[44:144])
        self.play_type = ints(172, 1)[0]
        self.play_times = ints(188, 1)[0]
        self.tick_time = ints(200, 1)[0]
        self.crc = struct.unpack_from("<I", data, CRC_OFFSET)[0]

    def crc_checks_out(self):
        sealed = bytearray(self.data)
        struct.pack_into("<I", sealed, CRC_OFFSET, CRC_FILL)
        return zlib.crc32(bytes(sealed)) == self.crc

    def stored_game_mode(self):
        return self.game_play_type - 1 if self.game_play_type else self.play_type


class Failure(Exception):
    pass


class Game:
    """Launches of the game binary on one data folder, every one keeping the same save journal."""

    def __init__(self, binary, folder: pathlib.Path):
        self.binary, self.data, self.journal = binary, folder / "data", folder / "journal.txt"
        self.scratch = folder

    def command(self, *args):
        return [self.binary, "--data", str(self.data), "--save-journal", str(self.journal), *args]

    def run(self, *args, script=""):
        return subprocess.run(self.command(*args), input=script.encode(), capture_output=True,
                              timeout=120)

    def stored_record(self):
        """The record as the next launch will read it, exported by the save tool."""
        out = self.scratch / "record.bin"
        result = self.run("save", "export", str(out))
        if result.returncode != 0:
            raise Failure("no record could be exported: " + result.stderr.decode(errors="replace"))
        return Record(out.read_bytes())

    def relaunched_dump(self):
        result = self.run("--headless", "--script", "-", script="dump -\n")
        if result.returncode != 0:
            raise Failure("the relaunch failed: " + result.stderr.decode(errors="replace"))
        return json.loads(result.stdout)

    def journaled_records(self):
        """The records saved so far, oldest first, as bytes."""
        return [bytes.fromhex(line) for line in self.journal.read_text().split()]


def check_journaled(record: Record, journaled):
    """The record is the last one saved or, when the kill came inside its commit, the one before.
    Returns True for the one before."""
    if journaled and record.data == journaled[-1]:
        return False
    if len(journaled) >= 2 and record.data == journaled[-2]:
        return True
    raise Failure(f"the stored record is neither of the last two of {len(journaled)} saved")


def check_resumed(record: Record, dump):
    """The relaunched game shows the position the record holds, or the menu when it holds none."""
    resumable = record.restore_game == 0 and record.stored_game_mode() in (1, 2)
    if not resumable:
        if dump["screen"] != 0:
            raise Failure(f"no game is stored, yet the relaunch shows screen {dump['screen']}")
        return False
    if dump["screen"] != 1:
        raise Failure("a stored game was not resumed")
    board = [EMPTY_CELL if c == EMPTY_CELL else OCCUPIED_BIT + c for c in record.cells]
    if dump["board"] != board:
        raise Failure("the resumed board differs from the stored one")
    tray = [code for code in record.group_box if code != 1]
    # A game saved between its last placement and the next delivery resumes with a new set.
    if dump["tray"] != tray and (tray or len(dump["tray"]) != 3):
        raise Failure(f"the resumed tray {dump['tray']} differs from the stored {tray}")
    if dump["game"]["fcurScore"] != record.current_scores:
        raise Failure(f"the resumed score {dump['game']['fcurScore']} is not the stored "
                      f"{record.current_scores}")
    return True


def check_record(record: Record, first: Record, previous: Record):
    if not record.crc_checks_out():
        raise Failure("the stored record's CRC does not check out")
    if record.version != CURRENT_VERSION:
        raise Failure(f"the stored record has version {record.version:#x}")
    if record.tick_time != first.tick_time:
        raise Failure("the record fell back to defaults (its time stamp changed)")
    if record.play_times < previous.play_times:
        raise Failure(f"the games count went down from {previous.play_times} to "
                      f"{record.play_times}")
    for mode in range(3):
        if record.highest_scores[mode] < previous.highest_scores[mode]:
            raise Failure(f"the best score of mode {mode} went down")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default="build/host/quorvex")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--chaos", action="store_true", help="the bot plays with chaos")
    args = parser.parse_args()
    chooser = random.Random(args.seed)
    resumed = cut_in_commit = 0
    with tempfile.TemporaryDirectory(prefix="quorvex-kill-") as temp:
        game = Game(args.binary, pathlib.Path(temp))
        game.relaunched_dump()  # the first launch stores a fresh device's record
        first = previous = game.stored_record()
        for kill in range(1, args.kills + 1):
            seed = args.seed * 100000 + kill
            bot = subprocess.Popen(
                game.command("--headless", "--autoplay", "100000", "--seed", str(seed))
                + (["--chaos"] if args.chaos else []),
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            time.sleep(chooser.uniform(0.02, 1.5))
            bot.send_signal(signal.SIGKILL)
            _, errors = bot.communicate()
            try:
                if bot.returncode != -signal.SIGKILL:
                    said = [line for line in errors.decode(errors="replace").splitlines()
                            if not line.startswith("host: ")]  # the host messages are routine
                    raise Failure(f"the bot ended by itself with status {bot.returncode}: "
                                  + "\n".join(said[-20:]))
                damaged = sorted(p.name for p in game.data.iterdir() if ".damaged" in p.name)
                if damaged:
                    raise Failure(f"the store was moved aside as damaged: {damaged}")
                record = game.stored_record()
                check_record(record, first, previous)
                cut_in_commit += check_journaled(record, game.journaled_records())
                resumed += check_resumed(record, game.relaunched_dump())
            except Failure as failure:
                print(f"kill {kill} (bot seed {seed}): {failure}", file=sys.stderr)
                return 1
            previous = record
        print(f"{args.kills} kills: every record whole and current ({args.kills - cut_in_commit} "
              f"the last one saved, {cut_in_commit} the one before, cut in its commit), "
              f"{resumed} games resumed exactly as stored, {args.kills - resumed} relaunches "
              f"into the menu")
    return 0


if __name__ == "__main__":
    sys.exit(main())
