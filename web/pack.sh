#!/usr/bin/env bash
# Packs the game's pictures, layouts and sounds and its subset fonts (web/subset_fonts.py) into
# SITE/assets.data with its loader SITE/assets.js; the fonts keep the places the engine looks for
# them. STAGE holds the subset fonts.
#   web/pack.sh SITE STAGE
set -euo pipefail
cd "$(dirname "$0")/.."
site=$1 stage=$2
rm -rf "$stage/fonts"
preload=(--preload "assets@/assets")
while read -r font; do
    preload+=("$stage/fonts$font@$font")
done < <(python3 web/subset_fonts.py "$stage/fonts")
python3 /usr/share/emscripten/tools/file_packager.py "$site/assets.data" "${preload[@]}" \
    --exclude "*.md" --js-output="$site/assets.js" >/dev/null 2> >(grep -v "FORCE_FILESYSTEM" >&2)
