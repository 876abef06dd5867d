#!/usr/bin/env bash
# The window's load on a private Xvfb: CPU (percent of one core over 20 s, after 4 s to settle)
# and peak memory (VmHWM) at 540 x 960, on the idle main menu, in a paused one-player game and
# in a running time-play game between clock ticks, and over a tour: the menu, a whole game (the
# bot's, played again move by move: bench/report.py's tour), home and the settings scene, whose
# peak goal is under 40 MB. Goals: under 2 %, 2 % and 5 %.
#   bench/window_load.sh [BUILD_DIR] [quorvex options, e.g. --gpu]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}; shift || true
work=$(mktemp -d)
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
display=""
until [ -n "$display" ]; do sleep 0.1; display=$(head -n1 "$work/display" 2>/dev/null || true); done
hz=$(getconf CLK_TCK)

measure() {  # name script [options]; the script taps in design units of the 540 x 960 window
    local name=$1 script=$2
    shift 2
    mkdir -p "$work/$name"
    printf "$script" > "$work/$name/script.txt"
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$build/host/quorvex" --data "$work/$name" \
        --seed "${seed:-2024}" --lang en_US --script "$work/$name/script.txt" "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "${settle:-4}"
    local t0 t1
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 20
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v n="$name" -v d="$((t1 - t0))" -v hz="$hz" -v m="$hwm" \
        'BEGIN { printf "%-10s cpu %5.2f %%   peak %4d MB\n", n, d * 100 / hz / 20, m / 1024 }'
}

measure menu 'wait 0.5\n' "$@"
measure paused 'wait 0.5\ntap 270 363\nwait 1\npress Button_pause\nwait 1\n' "$@"
measure timeplay 'wait 0.5\ntap 148 574\nwait 0.5\ntap 270 363\nwait 1\n' "$@"
tour=$(python3 -c 'import sys; sys.path.insert(0, "bench"); import report
print(report.tour_script(sys.argv[1], sys.argv[2]) or "", end="")' "$build/host/quorvex" "$work")
if [ -n "$tour" ]; then
    seed=$(python3 -c 'import sys; sys.path.insert(0, "bench"); import report; print(report.TOUR_SEED)')
    seed=$seed settle=30 measure tour "$tour" "$@"
else
    echo "tour       the bot's game could not be recorded"
fi
