#!/usr/bin/env bash
# The house rules a compiler does not check, over every C++ file of the repository:
#   style    every file is as clang-format (the repository's .clang-format) leaves it
#   layers   the engine includes nothing of the game or the host, the game nothing of the host
#            nor of the engine's sdl/ backends;
#            the game model (core/: BoardRules, BitBoard, BoardGame, GameRecord, GameRecordFile)
#            includes nothing of the project but itself (and libraries: jansson for its files);
#            data/ (the record, strings, sound) includes nothing of core/;
#            the online service (server/) includes nothing of the project but the game model;
#            inside the engine nothing outside engine/app includes engine/app, which sits on top
#            (scene and widget code find the running engine through engine/base/RunningEngine)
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
function problem(text) { printf "%s:%d: %s\n", FILENAME, FNR, text; bad = 1 }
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
    if (from == "engine" && FILENAME !~ /^engine\/app\// && target ~ /^engine\/app\//)
        problem("engine/app sits on top of the engine: nothing else of it includes it (" target ")")
    if (from != "" && FILENAME !~ /\/sdl\// && target ~ /^SDL/)
        problem("SDL is included only in sdl/ folders (" target ")")
}
END { exit bad }
' "${files[@]}" || status=1

exit $status
