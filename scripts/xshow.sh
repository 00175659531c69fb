#!/usr/bin/env bash
# Runs the game on a virtual X screen of a chosen size and saves pictures of the whole
# screen, to see the larger windows and the desktop-sized full screen as a player would.
# usage: scripts/xshow.sh RUN_DIR OUT_DIR WIDTHxHEIGHT "STEPS" [game switches...]
#   STEPS: space-separated; a number waits that many seconds, shot:NAME saves OUT_DIR/NAME.png
#   (the whole screen), key:NAME presses an X key in the game's window, click:X,Y clicks
#   at screen pixel X,Y.
# example: scripts/xshow.sh build/run /tmp/shots 1920x1080 "3 shot:game click:736,732 1 shot:picked" -t -fd
# Needs Xvfb, xdotool and ImageMagick's import (Debian: xvfb, xdotool, imagemagick).
set -u
if [ $# -lt 4 ]; then
  sed -n '2,9p' "$0"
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
# The game writes its settings and scores where it runs: a scratch copy of the run folder.
home=$(mktemp -d)
cp -r "$run/." "$home/"
( cd "$home" && DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    exec ./zestrel "$@" ) >"$out/game.log" 2>&1 &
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
for step in $steps; do
  case $step in
    shot:*)  DISPLAY=$display import -window root "$out/${step#shot:}.png" ;;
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
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$home"
