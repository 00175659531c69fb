#!/usr/bin/env bash
# Runs the game on a virtual X screen of a chosen size and saves pictures of the whole
# screen, to see the larger windows and the desktop-sized full screen as a player would.
# usage: scripts/xshow.sh RUN_DIR OUT_DIR WIDTHxHEIGHT "STEPS" [game switches...]
#   STEPS: space-separated; a number waits that many seconds, shot:NAME saves OUT_DIR/NAME.png
#   (the whole screen), key:NAME presses an X key, click:X,Y clicks at screen pixel X,Y.
# example: scripts/xshow.sh build/run /tmp/shots 1920x1080 "3 shot:game click:736,732 1 shot:picked" -t -fd
# Needs Xvfb, xdotool and ImageMagick's import (Debian: xvfb, xdotool, imagemagick).
# XSHOW_WM=openbox (or another window manager) runs one on the screen first: full screen
# through SDL2 behaves differently with one.
set -u
if [ $# -lt 4 ]; then
  sed -n '2,8p' "$0"
  exit 2
fi
run=$(cd "$1" && pwd); out=$2; size=$3; steps=$4; shift 4
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done
mkdir -p "$out"
display=:$((300 + RANDOM % 100))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start on $display at $size" >&2; exit 1; }
wm=
if [ -n "${XSHOW_WM:-}" ]; then
  DISPLAY=$display "$XSHOW_WM" >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi
# The game writes its settings and scores where it runs: a scratch copy of the run folder.
home=$(mktemp -d)
cp -r "$run/." "$home/"
( cd "$home" && DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    exec ./zestrel "$@" ) >"$out/game.log" 2>&1 &
game=$!
for step in $steps; do
  case $step in
    shot:*)  DISPLAY=$display import -window root "$out/${step#shot:}.png" ;;
    key:*)   DISPLAY=$display xdotool key "${step#key:}" ;;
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
