#!/usr/bin/env bash
# The browser version: installs what is missing, builds the native data tools and the
# data (reusing build/ when it is there), then the game for the browser with that data
# (build-web/), and serves it on 127.0.0.1.
#   ./web.sh            build and serve (PORT=8080 by default)
#   ./web.sh --build    build only
#   ./web.sh --test     build, then run the browser test in headless Chromium
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
MODE="${1:-serve}"
PORT="${PORT:-8080}"
JOBS="${JOBS:-$(nproc)}"

# Debian's own sources of the two libraries the browser build compiles itself, pinned to
# the versions each release shipped with (its point releases may replace the updates, never
# those); on another release, the versions its source lists serve.
case "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" in
bookworm) ZLIB_SOURCE="zlib=1:1.2.13.dfsg-1" MODPLUG_SOURCE="libmodplug=1:0.8.9.0-3" ;;
trixie) ZLIB_SOURCE="zlib=1:1.3.dfsg+really1.3.1-1" MODPLUG_SOURCE="libmodplug=1:0.8.9.0-3" ;;
*) ZLIB_SOURCE=zlib MODPLUG_SOURCE=libmodplug ;;
esac
DEPS="$ROOT/.web-deps"
WEB_PACKAGES="emscripten chromium dpkg-dev python3"

# A deb-src entry for every deb entry of the machine's own apt sources, so that the
# sources come from wherever this machine gets its packages.
add_source_lists() {
    local list=/etc/apt/sources.list.d/zestrel-deb-src.sources
    [ -f "$list" ] && return 0
    local tmp
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$list" ] && sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >> "$tmp" && echo >> "$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | as_root tee /etc/apt/sources.list.d/zestrel-deb-src.list >/dev/null || true
    fi
    as_root install -m 644 "$tmp" "$list"
    rm -f "$tmp"
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}

fetch_sources() {
    [ -f "$DEPS/zlib/zlib.h" ] && [ -f "$DEPS/libmodplug/src/modplug.h" ] && return 0
    echo "== Fetching Debian's zlib and libmodplug sources into .web-deps/"
    add_source_lists
    rm -rf "$DEPS"
    mkdir -p "$DEPS/fetch"
    (cd "$DEPS/fetch" && apt-get source -qq --download-only "$ZLIB_SOURCE" "$MODPLUG_SOURCE" 2>&1 \
        | grep -v "unsandboxed" || true)
    (cd "$DEPS/fetch" && dpkg-source -x --no-check zlib_*.dsc "$DEPS/zlib" >/dev/null \
        && dpkg-source -x --no-check libmodplug_*.dsc "$DEPS/libmodplug" >/dev/null)
}

install_packages $PLAY_PACKAGES $WEB_PACKAGES
# A node of another origin (with its own npm) is kept; Debian's npm would conflict with it.
if [ "$MODE" = --test ] && ! command -v npm >/dev/null; then install_packages nodejs npm; fi
fetch_sources

echo "== Building the data tools, the data and the icons in build/"
if [ ! -f "$ROOT/build/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZESTREL_TESTS=OFF >/dev/null
fi
# Two steps: the first brings the tree's build files up to date, which may add the target icons.
cmake --build "$ROOT/build" -j "$JOBS" --target gamedata
cmake --build "$ROOT/build" -j "$JOBS" --target icons

echo "== Building the browser version in build-web/"
# Debian's emscripten: node must find Debian's acorn, and the ports (which download)
# are never asked for.
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1
if [ ! -f "$ROOT/build-web/CMakeCache.txt" ]; then
    emcmake cmake -S "$ROOT" -B "$ROOT/build-web" -DCMAKE_BUILD_TYPE=Release \
        -DZESTREL_DATA_DIR="$ROOT/build/run" -DZESTREL_WEB_DEPS="$DEPS" >/dev/null
fi
cmake --build "$ROOT/build-web" -j "$JOBS"
SITE="$ROOT/build-web/site"

case "$MODE" in
--build) echo "== Built: $SITE" ;;
--test)
    echo "== Browser test (headless Chromium)"
    if [ ! -d "$ROOT/web/test/node_modules/puppeteer-core" ]; then
        (cd "$ROOT/web/test" && npm ci --no-audit --no-fund --loglevel=error)
    fi
    node "$ROOT/web/test/browser_test.js" "$SITE" ;;
serve)
    echo "== Serving on 127.0.0.1 only; open http://127.0.0.1:$PORT/ in a browser (Ctrl+C stops)"
    exec python3 "$ROOT/web/serve.py" "$SITE" "$PORT" ;;
*) echo "usage: ./web.sh [--build | --test]" >&2; exit 2 ;;
esac
