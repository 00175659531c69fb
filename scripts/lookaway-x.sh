#!/usr/bin/env bash
# Checks on a real X server (Xvfb) that play pauses when the focus moves to another
# window: starts the test level (-t), gives the game window the focus, lets it play,
# opens a second X client's window and moves the focus there (xdotool windowfocus). The
# pause menu darkens the whole picture, so the game window's mean lightness, read before
# and after, tells whether it opened; a control run in between checks that play alone
# does not darken it. Pictures of both moments land in OUT_DIR.
#
# usage: scripts/lookaway-x.sh [RUN_DIR] [OUT_DIR]     (defaults: build/run, a scratch folder)
# Needs Xvfb, xdotool, xmessage and ImageMagick (Debian: xvfb, xdotool, x11-utils, imagemagick).
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUN="$(cd "${1:-$ROOT/build/run}" && pwd)"
OUT="${2:-$(mktemp -d)}"
mkdir -p "$OUT"
for tool in Xvfb xdotool xmessage import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

WORK="$(mktemp -d)"
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
GAME=""
OTHER=""
cleanup() {
    [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
    [ -n "$OTHER" ] && kill "$OTHER" 2>/dev/null
    kill "$XPID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$WORK/display")"

# The game writes its settings where it runs: a scratch copy of the run folder.
cp -r "$RUN/." "$WORK/"
(cd "$WORK" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./zestrel -t -x2 -lp) >"$OUT/game.log" 2>&1 &
GAME=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Zestrel' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no game window"; exit 1; }
xdotool windowfocus --sync "$window"

lightness() {   # the game window's mean lightness, 0..1, and a picture of it
    import -window "$window" "$OUT/$1.png"
    convert "$OUT/$1.png" -colorspace Gray -format '%[fx:mean]' info:
}
darker() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b < 0.7 * a) }'; }

sleep 2
playing=$(lightness playing)
sleep 2
still=$(lightness still-playing)
xmessage -name other "another window" &
OTHER=$!
other=""
for _ in $(seq 100); do
    other=$(xdotool search --class xmessage 2>/dev/null | head -1)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || { echo "FAIL: no second window"; exit 1; }
xdotool windowfocus --sync "$other"
sleep 1
away=$(lightness focus-elsewhere)
xdotool windowfocus --sync "$window"
sleep 2
back=$(lightness focus-back)

echo "game window lightness: playing $playing, 2 s later $still, focus elsewhere $away, focus back $back"
failed=0
darker "$playing" "$still" && { echo "FAIL: play alone darkened the picture"; failed=1; }
darker "$still" "$away" || { echo "FAIL: the pause menu did not open when the focus moved away"; failed=1; }
darker "$still" "$back" || { echo "FAIL: the game resumed by itself when the focus came back"; failed=1; }
[ "$failed" -eq 0 ] && echo "ok: moving the focus to another window opens the pause menu, and it stays open"
exit "$failed"
