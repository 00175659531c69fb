#!/usr/bin/env bash
# Plays the game without an X server: under a real Wayland compositor (weston, drawing
# with pixman, on its headless back end where SDL2 allows) through SDL2's Wayland driver, which the game reaches
# through sdl12-compat. It goes through the start-up screens to the title menu, starts a
# new game and moves in the stage, and weston takes a screenshot of the title and of the
# stage. Fails when the game does not start on Wayland, does not end cleanly, or a
# screenshot is blank or the two are the same picture.
#
# usage: scripts/check-wayland.sh [BUILD] [SHOTS]   (defaults: build, BUILD/wayland-shots)
#
# Where SDL 1.2 is classic SDL (Debian 12), sdl12-compat's package is unpacked into the
# build folder and used through LD_LIBRARY_PATH; classic SDL stays installed.
# Nothing gives a headless compositor a keyboard, so a small preloaded library types the
# keys into the game's SDL 1.2 event queue at set times; the picture takes the whole path.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
SHOTS="${2:-$BUILD/wayland-shots}"
RUN="$BUILD/run"
[ -x "$RUN/zestrel" ] || { echo "check-wayland.sh: no game in $RUN; build first" >&2; exit 1; }
install_packages weston libsdl2-2.0-0 libegl1 libgl1-mesa-dri gcc libsdl1.2-dev imagemagick

# sdl12-compat: the system's own SDL 1.2 when it is that, else its package unpacked here.
COMPAT_DIR=""
if ! dpkg-query -W -f='${Status}' libsdl1.2-compat 2>/dev/null | grep -q "install ok installed"; then
    COMPAT_DIR="$BUILD/sdl12-compat"
    if [ ! -e "$COMPAT_DIR/lib/libSDL-1.2.so.0" ]; then
        rm -rf "$COMPAT_DIR"
        mkdir -p "$COMPAT_DIR/deb" "$COMPAT_DIR/lib"
        (cd "$COMPAT_DIR/deb" && apt-get download libsdl1.2-compat >/dev/null 2>&1)
        dpkg -x "$COMPAT_DIR"/deb/libsdl1.2-compat_*.deb "$COMPAT_DIR/root"
        cp -a "$COMPAT_DIR"/root/usr/lib/*/sdl12-compat/libSDL-1.2.so* "$COMPAT_DIR/lib/"
    fi
fi

WORK="$(mktemp -d)"
WESTON_PID=""
GAME_PID=""
XVFB_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# The keys: ZESTREL_KEYS="SECONDS:SYMBOL ...", each pressed for 0.1 s at that time after
# the game's first poll.
cat >"$WORK/typekeys.c" <<'EOF'
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
static void send(int sym, int down)
{
    SDL_Event e = { 0 };
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = (SDLKey)sym;
    SDL_PushEvent(&e);
}
int SDL_PollEvent(SDL_Event* event)
{
    static int (*real)(SDL_Event*);
    static double start;
    static const char* next;
    static int held;   /* the symbol held down, 0 for none */
    static double releaseAt;
    if (!real) {
        real = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
        start = now();
        next = getenv("ZESTREL_KEYS");
    }
    double t = now() - start;
    if (held && t >= releaseAt) {
        send(held, 0);
        held = 0;
    }
    double at;
    int sym, used;
    if (!held && next && sscanf(next, " %lf:%d%n", &at, &sym, &used) == 2 && t >= at) {
        send(sym, 1);
        held = sym;
        releaseAt = t + 0.1;
        next += used;
    }
    return real(event);
}
EOF
# shellcheck disable=SC2046
gcc -O2 -shared -fPIC -o "$WORK/typekeys.so" "$WORK/typekeys.c" $(sdl-config --cflags) -ldl -D_GNU_SOURCE

export XDG_RUNTIME_DIR="$WORK/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET="zestrel-check-$$"
# weston's headless back end offers no seat, and SDL2 before 2.30 crashes in its Wayland
# start-up without one (Debian 12 has 2.26): there weston runs on a private Xvfb instead,
# whose back end gives it a seat. The game itself never sees X: DISPLAY is unset for it.
BACKEND=headless-backend.so
if ! dpkg --compare-versions "$(dpkg-query -W -f='${Version}' libsdl2-2.0-0)" ge 2.30; then
    install_packages xvfb
    BACKEND=x11-backend.so
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
        [ -s "$WORK/display" ] && break
        sleep 0.2
    done
    DISPLAY=":$(cat "$WORK/display")"
    export DISPLAY
fi
# weston 12 and later name the renderer; 10 and 11 take --use-pixman.
if [ "$(weston --version | grep -o '[0-9]*' | head -1)" -ge 12 ]; then RENDERER=--renderer=pixman; else RENDERER=--use-pixman; fi
# --debug lets weston-screenshooter ask for the screen.
weston --backend="$BACKEND" "$RENDERER" --shell=kiosk-shell.so --socket="$SOCKET" \
    --width=1280 --height=720 --idle-time=0 --debug >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
for _ in $(seq 50); do
    [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break
    sleep 0.2
done
[ -S "$XDG_RUNTIME_DIR/$SOCKET" ] || { cat "$WORK/weston.log" >&2; echo "weston did not start" >&2; exit 1; }

RETURN=13 RIGHT=275 DOWN=274
mkdir -p "$WORK/home"
cp -r "$RUN/." "$WORK/home/"   # the game writes its settings and scores where it runs
# The maker's logo passes by itself in about 8 s; then RETURN ends the library notice,
# RETURN leaves the title's "press start" for its menu, RETURN starts a new game, RETURN
# ends its lesson, and the cursor moves in the stage.
(cd "$WORK/home" && exec env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" SDL_VIDEODRIVER=wayland \
    SDL_AUDIODRIVER=dummy LD_LIBRARY_PATH="${COMPAT_DIR:+$COMPAT_DIR/lib}" \
    LD_PRELOAD="$WORK/typekeys.so" \
    ZESTREL_KEYS="10:$RETURN 13:$RETURN 17:$RETURN 20:$RETURN 24:$RIGHT 24.5:$DOWN 25:$RIGHT" \
    ./zestrel -fd -lp >"$WORK/game.log" 2>&1) &
GAME_PID=$!

# shot NAME: weston's picture of the whole output as SHOTS/NAME.png
shot() {
    mkdir -p "$WORK/shot" "$SHOTS"
    (cd "$WORK/shot" && WAYLAND_DISPLAY="$SOCKET" timeout 20 weston-screenshooter)
    mv "$WORK"/shot/wayland-screenshot-*.png "$SHOTS/$1.png"
}
alive() {
    kill -0 "$GAME_PID" 2>/dev/null || { cat "$WORK/game.log" >&2; echo "the game ended early on Wayland" >&2; exit 1; }
}
sleep 15.5; alive; shot title-menu
sleep 11; alive; shot stage
kill -TERM "$GAME_PID"   # SDL turns it into a close request: the usual shut-down
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
cat "$WORK/game.log"
if [ "$status" -ne 0 ]; then
    echo "the game did not end cleanly on Wayland (status $status)" >&2
    exit 1
fi

# Each picture shows the game (tens of colours, not a blank output), and they differ.
for name in title-menu stage; do
    colours=$(identify -format %k "$SHOTS/$name.png")
    echo "$name: $(identify -format '%wx%h' "$SHOTS/$name.png"), $colours colours"
    [ "$colours" -ge 16 ] || { echo "$SHOTS/$name.png is blank" >&2; exit 1; }
done
difference=$(compare -metric AE "$SHOTS/title-menu.png" "$SHOTS/stage.png" null: 2>&1 || true)
[ "${difference%% *}" != 0 ] || { echo "the title and the stage are the same picture" >&2; exit 1; }
echo "Wayland ($BACKEND): the title menu and a stage, through SDL2's Wayland driver; pictures in $SHOTS"
