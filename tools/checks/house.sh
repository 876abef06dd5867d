#!/usr/bin/env bash
# The house rules a compiler does not check, over every C++ file of the repository:
#   style    every file is as clang-format (the repository's .clang-format) leaves it
#   layers   the engine includes nothing of the game or the host, the game nothing of the host
#            nor of the engine's sdl/ backends;
#            the game model (core/: BoardRules, BitBoard, BoardGame, GameRecord, GameRecordFile)
#            includes nothing of the project but itself (and libraries: jansson for its files);
#            data/ (the record, strings, sound) includes nothing of core/;
#            the online service (server/) includes nothing of the project but the game model;
#   floors   inside the engine a module includes only modules on floors below its own:
#            base, io, render, scene, then action, event and time, then ui, then app on top;
#            inside the host a folder includes only the folders below it that its job uses:
#            outside; platform and recording; online and automation; run; desktop and web on top
#   circles  no units (a header and its source) of the engine, the game, the host or the server
#            include each other in a circle
#   sdl      SDL headers are included only in sdl/ folders (tests may use SDL for fixtures)
# Prints "file:line: problem" for each violation and exits 1 when there is any.
set -uo pipefail
cd "$(dirname "$0")/../.."

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
                     grep -v '^build' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
status=0

if ! command -v clang-format >/dev/null; then
    echo "house: clang-format is not installed" >&2
    exit 1
fi
style=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null)
if [ -n "$style" ]; then
    # one line per file: its first place that differs
    grep -E '^[^ :]+:[0-9]+:[0-9]+: error' <<<"$style" | awk -F: '!seen[$1]++ {
        printf "%s:%s: differs from the committed style (run clang-format -i %s)\n", $1, $2, $1 }'
    status=1
fi

awk -v model='^core/[^/]+\\.(h|cpp)$' '
function layer(path) {
    if (path ~ /^engine\//) return "engine"
    if (path ~ /^(app|core|data|screens|services)\//) return "game"
    if (path ~ /^host\//) return "host"
    if (path ~ /^server\//) return "server"
    return ""
}
# The engine module of a path and its floor; a module includes only modules on lower floors.
function module(path) {
    if (path !~ /^engine\/[^\/]+\//) return ""
    path = substr(path, 8)
    return substr(path, 1, index(path, "/") - 1)
}
function floor(name) {
    if (name == "base") return 1
    if (name == "io") return 2
    if (name == "render") return 3
    if (name == "scene") return 4
    if (name == "action" || name == "event" || name == "time") return 5
    if (name == "ui") return 6
    if (name == "app") return 7
    return 0
}
# The folder of a host path; "" for a file directly in host/. What each folder may include of
# the host besides itself, as the table of docs/architecture.md says.
function hostFolder(path) {
    if (path !~ /^host\/[^\/]+\//) return ""
    path = substr(path, 6)
    return substr(path, 1, index(path, "/") - 1)
}
BEGIN {
    hostMay["outside"] = " "
    hostMay["platform"] = " outside "
    hostMay["recording"] = " outside "
    hostMay["online"] = " outside platform "
    hostMay["automation"] = " outside platform recording "
    hostMay["run"] = " outside platform recording online automation "
    hostMay["desktop"] = " outside platform recording online automation run "
    hostMay["web"] = " outside platform recording online automation run "
}
function unit(path) { sub(/\.(h|cpp)$/, "", path); return path }
function problem(text) { printf "%s:%d: %s\n", FILENAME, FNR, text; bad = 1 }
# Depth first through the units from u; an include back into the path closes a circle.
function visit(u,   i, v, j, k, circle) {
    state[u] = 1
    path[++depth] = u
    for (i = 1; i <= outCount[u]; i++) {
        v = out[u, i]
        if (!(v in known)) continue
        if (state[v] == 1) {
            for (j = depth; path[j] != v; j--) {}
            circle = v
            for (k = j + 1; k <= depth; k++) circle = circle " -> " path[k]
            printf "%s: units include each other in a circle: %s -> %s\n", at[u, v], circle, v
            bad = 1
        } else if (!state[v]) {
            visit(v)
        }
    }
    depth--
    state[u] = 2
}
FNR == 1 && layer(FILENAME) != "" { known[unit(FILENAME)] = 1 }
FNR == 1 && layer(FILENAME) == "host" && !(hostFolder(FILENAME) in hostMay) {
    if (hostFolder(FILENAME) == "") problem("a host file lives in the folder of its job, not in host/ itself")
    else problem("host/" hostFolder(FILENAME) " has no place in the house checks")
}
match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
    target = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", target)
    sub(/[>"].*$/, "", target)
    from = layer(FILENAME); to = layer(target)
    if (from == "engine" && to != "" && to != "engine")
        problem("the engine includes nothing of the " to " (" target ")")
    if (from == "game" && to == "host")
        problem("the game includes nothing of the host (" target ")")
    if (from == "game" && target ~ /^engine\/.*\/sdl\//)
        problem("the game uses the engine through its interfaces, not its sdl/ backends (" target ")")
    if (FILENAME ~ model && $0 ~ /"/ && target !~ model)
        problem("the game model includes nothing of the project but itself (" target ")")
    if (FILENAME ~ /^data\// && target ~ /^core\//)
        problem("the record and the strings include nothing of the board (" target ")")
    if (from == "server" && to != "" && to != "server" && target !~ model)
        problem("the server includes nothing of the project but the game model (" target ")")
    if (from == "engine" && module(target) != "" && !floor(module(target)))
        problem("engine/" module(target) " has no floor in the house checks (" target ")")
    else if (from == "engine" && module(target) != "" && module(target) != module(FILENAME) &&
        floor(module(target)) >= floor(module(FILENAME)))
        problem("engine/" module(FILENAME) " includes only engine modules on floors below its own (" \
                target ")")
    if (from == "host" && to == "host" && hostFolder(FILENAME) in hostMay &&
        hostFolder(target) != hostFolder(FILENAME) &&
        !index(hostMay[hostFolder(FILENAME)], " " hostFolder(target) " "))
        problem("host/" hostFolder(FILENAME) " includes of the host only" \
                (hostMay[hostFolder(FILENAME)] == " " ? " itself " : hostMay[hostFolder(FILENAME)]) \
                "(" target ")")
    if (from != "" && $0 ~ /"/ && unit(target) != unit(FILENAME) && !((unit(FILENAME), unit(target)) in at)) {
        at[unit(FILENAME), unit(target)] = FILENAME ":" FNR
        out[unit(FILENAME), ++outCount[unit(FILENAME)]] = unit(target)
    }
    if (from != "" && FILENAME !~ /\/sdl\// && target ~ /^SDL/)
        problem("SDL is included only in sdl/ folders (" target ")")
}
END {
    for (u in known) if (!state[u]) visit(u)
    exit bad
}
' "${files[@]}" || status=1

exit $status
