#!/usr/bin/env python3
"""The bot's games through the replay tool: plays GAMES plain games with --record-games, then
replays every file with `quorvex replay` and checks that each gives back the bot's score.

usage: replay_check.py [--binary build/host/quorvex] [--games N] [--seed S] [--per-mode M]
With --per-mode M it keeps playing (in rounds of GAMES) until every mode has M games. Exits 1 on
the first game that does not replay, naming its file and the bot's line.
"""
import argparse, json, os, re, subprocess, sys, tempfile

LINE = re.compile(r"^game (\d+): (time play|one player|hard mode), (\d+) moves, score (\d+),")
MODES = {"time play": "time_play", "one player": "one_player", "hard mode": "hard_mode"}


def play_and_replay(binary, games, seed, folder):
    data, records = os.path.join(folder, "data"), os.path.join(folder, "games")
    bot = subprocess.run([binary, "--headless", "--autoplay", str(games), "--seed", str(seed),
                          "--data", data, "--record-games", records],
                         capture_output=True, text=True)
    if bot.returncode != 0:
        sys.exit(f"replay_check: the bot failed (seed {seed}):\n{bot.stderr[-2000:]}")
    counts = {}
    for line in bot.stdout.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        number, mode, moves, score = match.groups()
        path = os.path.join(records, f"game-{number}.json")
        replay = subprocess.run([binary, "replay", path], capture_output=True, text=True)
        if replay.returncode != 0:
            sys.exit(f"replay_check: {path} does not replay (seed {seed}, {line}):\n"
                     f"{replay.stderr}")
        result = json.loads(replay.stdout)
        if (result["mode"], result["score"], result["moves"]) != (MODES[mode], int(score),
                                                                  int(moves)):
            sys.exit(f"replay_check: {path} replays to {result['mode']} {result['score']} "
                     f"in {result['moves']} moves, the bot says: {line}")
        counts[result["mode"]] = counts.get(result["mode"], 0) + 1
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/host/quorvex")
    parser.add_argument("--games", type=int, default=30)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--per-mode", type=int, default=0)
    args = parser.parse_args()
    totals, seed = {}, args.seed
    while True:
        with tempfile.TemporaryDirectory(prefix="quorvex-replay-") as folder:
            for mode, n in play_and_replay(args.binary, args.games, seed, folder).items():
                totals[mode] = totals.get(mode, 0) + n
        seed += 1
        if min(totals.get(m, 0) for m in MODES.values()) >= args.per_mode:
            break
    print("replay_check: every game replayed to the bot's score: " +
          ", ".join(f"{totals.get(m, 0)} {m}" for m in MODES.values()))


if __name__ == "__main__":
    main()
