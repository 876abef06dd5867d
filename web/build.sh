#!/usr/bin/env bash
# Builds the page: the libraries (once, web/libraries.sh), the game and the browser's host with
# emcc, the packed pictures, sounds and fonts, into BUILD/site, ready to serve.
#   web/build.sh [BUILD]          BUILD: the build folder, build-web by default
# QX_WEB_LIBS names the libraries' folder (default BUILD/libs), for a cache kept elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
libs=${QX_WEB_LIBS:-$build/libs}
jobs=${QX_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}   # acorn, for emcc's JavaScript tools

web/libraries.sh "$libs"
libs=$(cd "$libs" && pwd)
export PKG_CONFIG_LIBDIR="$libs/lib/pkgconfig" PKG_CONFIG_PATH=""  # never the machine's own
emcmake cmake -S . -B "$build/cmake" -DCMAKE_BUILD_TYPE=Release -DQX_WERROR="$([ "${CI:-}" = true ] && echo ON || echo OFF)" \
    -DQX_BENCHMARKS=OFF -DCMAKE_PREFIX_PATH="$libs" -DCMAKE_FIND_ROOT_PATH="$libs" >/dev/null
cmake --build "$build/cmake" -j "$jobs" --target quorvex

site="$build/site"
mkdir -p "$site"
web/pack.sh "$site" "$build"
cp "$build/cmake/web/quorvex.js" "$build/cmake/web/quorvex.wasm" "$site/"
cp web/page/manifest.webmanifest "$site/"
/usr/bin/python3 web/make_icons.py "$site"   # Debian's Python, whose PIL draws them
# The build's version, from the files the worker keeps: a changed file is a new worker.
version=$(cat "$site"/assets.js "$site"/assets.data "$site"/quorvex.js "$site"/quorvex.wasm \
          web/page/index.html web/page/sw.js web/page/manifest.webmanifest | sha256sum | cut -c1-16)
sed "s/QUORVEX_BUILD/$version/" web/page/index.html >"$site/index.html"
sed "s/QUORVEX_BUILD/$version/" web/page/sw.js >"$site/sw.js"
# Served compressed: a brotli and a gzip copy beside each file the server can send as it is.
for file in "$site"/*.html "$site"/*.js "$site"/*.wasm "$site"/*.data "$site"/*.webmanifest; do
    brotli -f -q 9 -o "$file.br" "$file"
    gzip -f -k -9 "$file"
done
echo "web: the page is in $site"
