#!/usr/bin/env bash
# The online service under load, over the loopback only: for each number of players, one server
# process on 2 cores over SQLite, then two server processes (together on the same 2 cores) over
# a throwaway PostgreSQL cluster (on 2 other cores); the load client runs on further cores.
# Each run offers 5,000 dealt games per second (a deal, then the verified report of its game; the
# goal: report p99 under 20 ms), then as many as the server takes, then 5,000 again with four
# connections attacking with refused reports; one JSON line of figures each (bench/server/load.cpp).
#   bench/server/load.sh BUILD_DIR [PLAYERS...]      (default: 1000 100000 1000000)
# The load client plays each dealt game from its seed with the model's simple player; the servers
# run with --trust-game-times, since those games are played at once.
# Environment: QX_LOAD_SECONDS (10) per run, QX_LOAD_CONNECTIONS (64), QX_LOAD_STORES
# ("sqlite postgresql").
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 100000 1000000)
server=$build/server/quorvex-server
client=$build/bench/server/quorvex-server-load
work=$build/server-load
seconds=${QX_LOAD_SECONDS:-10}
connections=${QX_LOAD_CONNECTIONS:-64}
stores=${QX_LOAD_STORES:-sqlite postgresql}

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
    taskset -c 0,1 "$server" --db "$1" --listen 127.0.0.1:0 --trust-game-times >"$out" &
    servers+=($!)
    for _ in $(seq 100); do
        grep -q '^listening on' "$out" 2>/dev/null && break
        sleep 0.1
    done
    port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] || { echo "load: the server did not start" >&2; exit 1; }
}

run_client() {   # run_client PORTS PLAYERS STORE RATES ATTACKERS
    taskset -c 4-9 "$client" --ports "$1" --players "$2" --connections "$connections" \
        --seconds "$seconds" --rates "$4" --attackers "$5" |
        sed "s/^/{\"store\": \"$3\", \"run\": /; s/\$/}/"
}

# run_store STORE PORTS PLAYERS: honest games, then 5,000 a second with four attackers.
run_store() {
    run_client "$2" "$3" "$1" 5000,0 4
}

rm -rf "$work"
mkdir -p "$work"
case " $stores " in *" postgresql "*) taskset -c 2,3 tests/server/pg_cluster.sh start "$work/pg" ;; esac
pg="postgresql:///quorvex?host=$work/pg&user=postgres"
for players in "${sizes[@]}"; do
    for store in $stores; do
        if [ "$store" = sqlite ]; then
            rm -f "$work"/sqlite.db*
            start_server "$work/sqlite.db"
            run_store sqlite "$port" "$players"
        else
            psql -q "$pg" -c 'DROP SCHEMA public CASCADE; CREATE SCHEMA public;' 2>/dev/null
            start_server "$pg"
            first=$port
            start_server "$pg"
            run_store postgresql "$first,$port" "$players"
        fi
        stop_servers
    done
done
