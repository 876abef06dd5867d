#!/usr/bin/env bash
# The online service under load, over the loopback only: for each number of players, one server
# process on 2 cores over SQLite, then two server processes (together on the same 2 cores) over
# a throwaway PostgreSQL cluster (on 2 other cores); the load client runs on further cores.
# Each run offers 5,000 reports per second (the goal: p99 under 20 ms), then as many as the server
# takes; one JSON line of figures each (bench/server/load.cpp).
#   bench/server/load.sh BUILD_DIR [PLAYERS...]      (default: 1000 10000 100000)
# Every report carries a one-player game that the bot recorded (quorvex --autoplay
# --record-games), with its score, and the server verifies it by replaying it.
# Environment: QX_LOAD_SECONDS (10) per run, QX_LOAD_CONNECTIONS (64), QX_LOAD_GAMES (a folder
# of recorded games to use instead of the bot's).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000 100000)
server=$build/server/quorvex-server
client=$build/bench/server/quorvex-server-load
work=$build/server-load
seconds=${QX_LOAD_SECONDS:-10}
connections=${QX_LOAD_CONNECTIONS:-64}

servers=()
stop_servers() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    servers=()
}
cleanup() {
    stop_servers
    tests/server/pg_cluster.sh stop "$work/pg" || true
}
trap cleanup EXIT

# start_server DB: one server on cores 0 and 1; sets port to the port it prints first.
start_server() {
    local out=$work/server-${#servers[@]}.out
    taskset -c 0,1 "$server" --db "$1" --listen 127.0.0.1:0 >"$out" &
    servers+=($!)
    for _ in $(seq 100); do
        grep -q '^listening on' "$out" 2>/dev/null && break
        sleep 0.1
    done
    port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] || { echo "load: the server did not start" >&2; exit 1; }
}

run_client() {   # run_client PORTS PLAYERS STORE
    taskset -c 4-9 "$client" --ports "$1" --players "$2" --connections "$connections" \
        --seconds "$seconds" --rates 5000,0 --games "$games" | sed "s/^/{\"store\": \"$3\", \"run\": /; s/\$/}/"
}

rm -rf "$work"
mkdir -p "$work"
games=${QX_LOAD_GAMES:-$work/games}
if [ -z "${QX_LOAD_GAMES:-}" ]; then
    "$build/host/quorvex" --headless --data "$work/bot-data" --autoplay 60 --seed 7 \
        --record-games "$games" >/dev/null
fi
taskset -c 2,3 tests/server/pg_cluster.sh start "$work/pg"
pg="postgresql:///quorvex?host=$work/pg&user=postgres"
for players in "${sizes[@]}"; do
    rm -f "$work"/sqlite.db*
    start_server "$work/sqlite.db"
    run_client "$port" "$players" sqlite
    stop_servers

    psql -q "$pg" -c 'DROP SCHEMA public CASCADE; CREATE SCHEMA public;' 2>/dev/null
    start_server "$pg"
    first=$port
    start_server "$pg"
    run_client "$first,$port" "$players" postgresql
    stop_servers
done
