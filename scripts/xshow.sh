#!/usr/bin/env bash
# Runs the game on a virtual X screen of a chosen size and saves pictures of the whole
# screen, to see the larger windows and the desktop-sized full screen as a player would.
# usage: scripts/xshow.sh RUN_DIR OUT_DIR WIDTHxHEIGHT "STEPS" [game switches...]
#   STEPS: space-separated; a number waits that many seconds, shot:NAME saves OUT_DIR/NAME.png
#   (the whole screen), pshot:NAME the same with the mouse pointer drawn in (X's own
#   pictures leave it out: its image and place come from the XFixes extension),
#   key:NAME presses an X key in the game's window, click:X,Y clicks at screen pixel X,Y,
#   move:X,Y moves the mouse there.
# example: scripts/xshow.sh build/run /tmp/shots 1920x1080 "3 shot:game click:736,732 1 shot:picked" -t -fd
# With LAUNCHER=path/to/games/zestrel (an installed or staged launcher) that is started
# instead, as a new player with a scratch home folder; RUN_DIR is then not used.
# Needs Xvfb, xdotool and ImageMagick's import (Debian: xvfb, xdotool, imagemagick); pshot
# also gcc and libxfixes-dev.
# XSHOW_WM=openbox (or another window manager) runs one on the screen first: full screen
# through SDL2 behaves differently with one.
set -u
if [ $# -lt 4 ]; then
  sed -n '2,16p' "$0"
  exit 2
fi
run=$(cd "$1" && pwd); out=$2; size=$3; steps=$4; shift 4
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done
mkdir -p "$out"
# Xvfb picks a free display itself and writes its number to the pipe once it is ready.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <"$fifo"
rm -f "$fifo"
[ -n "${number:-}" ] || { echo "Xvfb did not start at $size" >&2; kill "$xvfb" 2>/dev/null; exit 1; }
display=:$number
wm=
if [ -n "${XSHOW_WM:-}" ]; then
  DISPLAY=$display "$XSHOW_WM" >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi
# The game writes its settings and scores where it runs: a scratch copy of the run folder.
home=$(mktemp -d)
cp -r "$run/." "$home/"
if [ -n "${LAUNCHER:-}" ]; then
  ( cd "$home" && exec env -u XDG_DATA_HOME HOME="$home" DISPLAY=$display SDL_VIDEODRIVER=x11 \
      SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$LAUNCHER" "$@" ) >"$out/game.log" 2>&1 &
else
  ( cd "$home" && DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
      exec ./zestrel "$@" ) >"$out/game.log" 2>&1 &
fi
game=$!
# There is no window manager, so keys go to the window under the pointer: before each
# key the pointer moves to the middle of the game's window, which is also given the focus.
press() {
  local win w h
  win=$(DISPLAY=$display xdotool search --name '^Zestrel' 2>/dev/null | head -1)
  if [ -n "$win" ]; then
    w=$(DISPLAY=$display xdotool getwindowgeometry --shell "$win" | sed -n 's/^WIDTH=//p')
    h=$(DISPLAY=$display xdotool getwindowgeometry --shell "$win" | sed -n 's/^HEIGHT=//p')
    DISPLAY=$display xdotool mousemove --window "$win" $((w / 2)) $((h / 2)) \
      windowfocus --sync "$win" 2>/dev/null
  fi
  DISPLAY=$display xdotool key "$1"
}
# pshot's helper: writes the pointer's picture as raw RGBA bytes and prints its size and
# where its top left corner is on the screen.
pointer_tool() {
  [ -x "$home/.pointer" ] && return 0
  cat >"$home/.pointer.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    XFixesCursorImage* c = d ? XFixesGetCursorImage(d) : NULL;
    FILE* out = argc > 1 ? fopen(argv[1], "wb") : NULL;
    if (!c || !out)
        return 1;
    for (int i = 0; i < c->width * c->height; i++) {
        unsigned long p = c->pixels[i];   /* premultiplied ARGB */
        unsigned char rgba[4] = { (p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255 };
        fwrite(rgba, 1, 4, out);
    }
    printf("%dx%d +%d+%d\n", c->width, c->height, c->x - c->xhot, c->y - c->yhot);
    return fclose(out) != 0;
}
EOF
  gcc -O2 -o "$home/.pointer" "$home/.pointer.c" -lX11 -lXfixes
}
pointer_shot() {
  pointer_tool || return 1
  local shot=$1 where size place
  DISPLAY=$display import -window root "$shot"
  where=$(DISPLAY=$display "$home/.pointer" "$home/.pointer.rgba") || return 1
  size=${where% *}; place=${where#* }
  convert "$shot" \( -size "$size" -depth 8 "rgba:$home/.pointer.rgba" \) -geometry "$place" -composite "$shot"
}

for step in $steps; do
  case $step in
    shot:*)  DISPLAY=$display import -window root "$out/${step#shot:}.png" ;;
    pshot:*) pointer_shot "$out/${step#pshot:}.png" ;;
    move:*)  xy=${step#move:}; DISPLAY=$display xdotool mousemove "${xy%,*}" "${xy#*,}" ;;
    key:*)   press "${step#key:}" ;;
    click:*) xy=${step#click:}; DISPLAY=$display xdotool mousemove "${xy%,*}" "${xy#*,}" click 1 ;;
    *)       sleep "$step" ;;
  esac
done
kill -TERM "$game" 2>/dev/null
sleep 1
kill -0 "$game" 2>/dev/null && kill -KILL "$game"
wait "$game" 2>/dev/null
echo "exit status $?"
[ -n "$wm" ] && kill "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$home"
