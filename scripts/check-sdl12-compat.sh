#!/usr/bin/env bash
# Runs the normal build's tests once more on sdl12-compat (SDL 1.2 over SDL2), on this
# machine and without installing it: this release's libsdl1.2-compat package is unpacked
# into BUILD_DIR/sdl12-compat and found before classic SDL through LD_LIBRARY_PATH, which
# the game and the tools started by the tests inherit. Classic SDL stays as it is.
# Usage: scripts/check-sdl12-compat.sh BUILD_DIR      (a build with the tests, e.g. build)
# Where SDL 1.2 already is sdl12-compat (Debian 13), the normal run was this one.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
BUILD=$(cd "${1:?usage: check-sdl12-compat.sh BUILD_DIR}" && pwd)
JOBS="${JOBS:-$(nproc)}"
fail() { echo "check-sdl12-compat: $*" >&2; exit 1; }

if dpkg-query -W -f='${Description}' libsdl1.2debian 2>/dev/null | grep -qi 'SDL 2'; then
    echo "check-sdl12-compat: SDL 1.2 here is sdl12-compat already: the normal run was this one"
    exit 0
fi
# sdl12-compat opens SDL2 when it starts; SDL2 is installed beside classic SDL 1.2.
install_packages libsdl2-2.0-0

COMPAT="$BUILD/sdl12-compat"
if [ ! -f "$COMPAT/libSDL-1.2.so.0" ]; then
    tmp=$(mktemp -d)
    chmod 755 "$tmp"   # apt's download user writes into it
    (cd "$tmp" && apt-get download -qq libsdl1.2-compat >/dev/null 2>&1) \
        || { as_root apt-get -o DPkg::Lock::Timeout=600 update -qq && (cd "$tmp" && apt-get download -qq libsdl1.2-compat); }
    dpkg-deb -x "$tmp"/libsdl1.2-compat_*.deb "$tmp/x"
    lib=$(find "$tmp/x" -name 'libSDL-1.2.so.0' | head -1)
    [ -n "$lib" ] || fail "libsdl1.2-compat holds no libSDL-1.2.so.0"
    mkdir -p "$COMPAT"
    cp -L "$lib" "$COMPAT/libSDL-1.2.so.0"
    dpkg-deb -f "$tmp"/libsdl1.2-compat_*.deb Version >"$COMPAT/version"
    rm -rf "$tmp"
fi

export LD_LIBRARY_PATH="$COMPAT${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# The programs must really load it, not classic SDL.
ldd "$BUILD/run/zestrel" | grep -q "libSDL-1.2.so.0 => $COMPAT/" \
    || fail "the game does not load $COMPAT/libSDL-1.2.so.0: $(ldd "$BUILD/run/zestrel" | grep libSDL-1.2)"
echo "check-sdl12-compat: the tests of $BUILD on sdl12-compat $(cat "$COMPAT/version")"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS")
echo "check-sdl12-compat: passed"
