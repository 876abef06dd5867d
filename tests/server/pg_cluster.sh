#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and load benchmark, reached only through a
# Unix socket in its folder.
#   pg_cluster.sh start DIR [--fast]   a fresh cluster (--fast: no fsync, for tests)
#   pg_cluster.sh stop DIR             stops it (and one left by an interrupted run) and removes it
# DIR becomes a link to a folder made for the cluster under /tmp: the checkout may live in a
# folder that the cluster's user cannot enter (root's home, a mktemp -d folder), and PostgreSQL
# refuses to run as root, so as root the cluster runs as Debian's postgres user.
# Clients connect with: postgresql:///quorvex?host=DIR&user=postgres
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "pg_cluster: PostgreSQL's server is not installed" >&2; exit 1; }
command=$1
link=$(realpath -m -s "$2")
cd /   # the cluster's user may not be able to enter the caller's folder

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
    local dir=$link   # an older layout kept the cluster in DIR itself
    [ -L "$link" ] && dir=$(readlink "$link")
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true
    fi
    case $dir in /tmp/quorvex-pg.* | "$link") rm -rf "$dir" ;; esac
    rm -f "$link"
}

case $command in
    start)
        stop
        mkdir -p "$(dirname "$link")"
        dir=$(mktemp -d /tmp/quorvex-pg.XXXXXXXX)
        ln -s "$dir" "$link"
        [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
        as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-sync \
            >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
        settings="-c listen_addresses='' -c unix_socket_directories='$dir'"
        settings+=" -c unix_socket_permissions=0700 -c max_connections=300"
        [ "${3:-}" = "--fast" ] && settings+=" -c fsync=off -c synchronous_commit=off"
        as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$settings" start \
            >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
        as_owner "$bin/createdb" -h "$dir" -U postgres quorvex
        ;;
    stop)
        stop
        ;;
    *)
        echo "usage: pg_cluster.sh start|stop DIR [--fast]" >&2
        exit 2
        ;;
esac
