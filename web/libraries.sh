#!/usr/bin/env bash
# Builds the C libraries the game links (SDL2 and its image, font and sound libraries, zlib,
# libpng, libjpeg, freetype, SQLite, jansson, and libmd for the in-page service's SHA-256) with
# emcc from Debian's own source packages, into a prefix that the web build points CMake at.
# Sources come from the Debian archive this machine already uses, through a temporary source
# list; nothing is fetched from anywhere else.
#   web/libraries.sh PREFIX
# The prefix is reused as long as this script is unchanged: a second run returns at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${QX_JOBS:-$(nproc 2>/dev/null || echo 2)}
key=$(sha256sum "$here/libraries.sh" | cut -c1-16)
[ -f "$prefix/.built-$key" ] && exit 0

# emcc runs JavaScript tools that need acorn from Debian's own Node.js module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
work="$prefix/.work"
rm -rf "$prefix" && mkdir -p "$work/src"
log="$work/build.log"
echo "web: building the libraries with emcc into $prefix (log: $log)"

# --- sources -------------------------------------------------------------------------------------
# deb-src entries for the Debian archive among this machine's own deb entries (its main archive:
# the security archive's mirror need not carry sources).
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/cache/archives/partial"
cat /etc/apt/sources.list.d/*.sources 2>/dev/null \
    | awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian\.org\/debian[ \t]*(\n|$)/' \
    | sed 's/^Types: deb$/Types: deb-src/' >"$apt_dir/parts/debian.sources"
sed -n 's|^deb \(.*debian\.org/debian \)|deb-src \1|p' /etc/apt/sources.list 2>/dev/null \
    >"$apt_dir/sources.list" || true
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -qq)
apt-get "${apt_options[@]}" update
sources=(zlib libpng1.6 libjpeg-turbo freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer
         sqlite3 jansson libmd)
(cd "$work/src" && apt-get "${apt_options[@]}" source --download-only "${sources[@]}" >>"$log" 2>&1)
for dsc in "$work/src"/*.dsc; do
    (cd "$work/src" && dpkg-source --no-check -x "$dsc" >>"$log" 2>&1) || true
done
src_of() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

# --- builds --------------------------------------------------------------------------------------
flags="-O2"
cmake_lib() {   # cmake_lib SOURCE-DIR [cmake options...]
    local dir=$1; shift
    local build="$work/build-$(basename "$dir")"
    echo "web:   $(basename "$dir")"
    emcmake cmake -S "$dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_C_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1
    cmake --build "$build" -j "$jobs" >>"$log" 2>&1
    cmake --install "$build" >>"$log" 2>&1
}

zlib=$(src_of zlib)   # its CMake project always makes a shared library too: its own configure
echo "web:   $(basename "$zlib")"
(cd "$zlib" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >>"$log" 2>&1 \
    && emmake make -j "$jobs" install >>"$log" 2>&1)
cmake_lib "$(src_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix"
cmake_lib "$(src_of libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE  # probed wrongly
cmake_lib "$(src_of freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
cmake_lib "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib "$(src_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BACKEND_STB=OFF
cmake_lib "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_lib "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
cmake_lib "$(src_of jansson)" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
    -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_BUILD_SHARED_LIBS=OFF

# libmd's config.sub predates Emscripten's triplet: the bare wasm32 one cross-compiles the same.
md=$(src_of libmd)
echo "web:   $(basename "$md")"
(cd "$md" && emconfigure ./configure --host=wasm32 --disable-shared --enable-static \
    --prefix="$prefix" CFLAGS="$flags" >>"$log" 2>&1 && emmake make -j "$jobs" >>"$log" 2>&1 \
    && make install >>"$log" 2>&1)

# SQLite's tree makes its one-file amalgamation with native tools, then emcc compiles that.
sqlite=$(src_of sqlite3)
echo "web:   $(basename "$sqlite")"
mkdir -p "$work/build-sqlite" && (cd "$work/build-sqlite" && "$sqlite/configure" >>"$log" 2>&1 \
    && make -j "$jobs" sqlite3.c >>"$log" 2>&1 \
    && emcc $flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c sqlite3.c -o sqlite3.o \
    && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/")

# pkg-config files for the three SDL libraries (their CMake builds install CMake files only), each
# naming the static libraries it needs.
pc() {   # pc NAME VERSION LIBS...
    local name=$1 version=$2; shift 2
    cat >"$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
Name: $name
Description: $name, built with emcc
Version: $version
Requires: sdl2
Libs: -L\${prefix}/lib $*
Cflags: -I\${prefix}/include/SDL2
PC
}
pc SDL2_image 2.6.3 -lSDL2_image -lpng16 -ljpeg -lz
pc SDL2_ttf 2.20.1 -lSDL2_ttf -lfreetype -lz
pc SDL2_mixer 2.6.2 -lSDL2_mixer

rm -rf "$work"
touch "$prefix/.built-$key"
echo "web: libraries built"
