#!/usr/bin/env bash
# Packs the game's pictures, layouts, sounds and fonts into SITE/assets.data with its loader
# SITE/assets.js; the fonts keep the places the engine looks for them.
#   web/pack.sh SITE
set -euo pipefail
cd "$(dirname "$0")/.."
site=$1
fonts=(/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
       /usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf
       /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf
       /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
       /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
       /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
       /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
preload=(--preload "assets@/assets")
for f in "${fonts[@]}"; do preload+=("$f@$f"); done
python3 /usr/share/emscripten/tools/file_packager.py "$site/assets.data" "${preload[@]}" \
    --exclude "*.md" --js-output="$site/assets.js" >/dev/null 2> >(grep -v "FORCE_FILESYSTEM" >&2)
