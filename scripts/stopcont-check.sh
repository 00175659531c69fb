#!/usr/bin/env bash
# Checks that the game survives a handheld's sleep: stops (SIGSTOP) and continues
# (SIGCONT) the game in play 20 times, then checks that its music still plays and a pick
# still sounds its effect, and that SIGTERM ends it within 2 s. The sound goes to SDL's
# disk audio driver (a file of raw samples, written about as fast as a device plays them:
# one 46 ms buffer every 45 ms), read back here; the pick is a key pressed
# on a virtual X screen (Xvfb). Two runs: the music alone, then the effects alone
# (mus_volume=0).
#
# usage: scripts/stopcont-check.sh [RUN_DIR]     (default: build/run)
# Needs Xvfb, xdotool and python3.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUN="$(cd "${1:-$ROOT/build/run}" && pwd)"
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done
WORK="$(mktemp -d)"
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
GAME=""
trap '[ -n "$GAME" ] && kill -KILL "$GAME" 2>/dev/null; kill $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$WORK/display")"
failed=0

# The loudest sample (0..32767) of the 16-bit stereo frames between byte offsets $2 and $3
# (the end when empty).
loudest() {
    python3 - "$1" "$2" "${3:-}" <<'EOF'
import array, sys
start = int(sys.argv[2]) // 4 * 4
with open(sys.argv[1], 'rb') as f:
    f.seek(start)
    data = f.read() if not sys.argv[3] else f.read(int(sys.argv[3]) // 4 * 4 - start)
samples = array.array('h', data[:len(data) // 4 * 4])
print(max((min(abs(s), 32767) for s in samples), default=0))
EOF
}
size() { stat -c %s "$1"; }

run_once() {   # name, music volume
    local name=$1 volume=$2 dir="$WORK/$1"
    mkdir -p "$dir"
    cp -r "$RUN/." "$dir/"
    printf 'mus_volume=%s\nsfx_volume=100\n' "$volume" >"$dir/zestrel.cfg"
    (cd "$dir" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw" SDL_DISKAUDIODELAY=45 \
        exec ./zestrel -t -lp) >"$dir/game.log" 2>&1 &
    GAME=$!
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Zestrel' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAIL $name: no game window"; failed=1; return; }
    xdotool windowfocus --sync "$window"
    sleep 1
    for _ in $(seq 20); do
        kill -STOP "$GAME"; sleep 0.2
        kill -CONT "$GAME"; sleep 0.2
    done
    # Back in the game from the pause menu the stops opened, a rest, then a pick.
    xdotool key Control_L
    sleep 1.5
    local rest pick
    rest=$(size "$dir/sound.raw")
    sleep 1
    pick=$(size "$dir/sound.raw")
    xdotool key Control_L
    sleep 1.5
    local quiet peak
    quiet=$(loudest "$dir/sound.raw" "$rest" "$pick")
    peak=$(loudest "$dir/sound.raw" "$pick")
    echo "$name: after 20 stops and continues, the loudest sample before the pick $quiet, after it $peak"
    [ "$peak" -gt 300 ] || { echo "FAIL $name: silent after the stops"; failed=1; }
    # Without music the rest is silent, so what sounds after it is the pick's effect.
    [ "$volume" -gt 0 ] || [ "$quiet" -lt 300 ] || { echo "FAIL $name: sound before the pick"; failed=1; }
    local t0 t1
    t0=$(date +%s%N)
    kill -TERM "$GAME"
    for _ in $(seq 40); do kill -0 "$GAME" 2>/dev/null || break; sleep 0.05; done
    t1=$(date +%s%N)
    if kill -0 "$GAME" 2>/dev/null; then
        echo "FAIL $name: SIGTERM did not end the game within 2 s"
        failed=1
    else
        wait "$GAME"
        echo "$name: SIGTERM ended the game in $(( (t1 - t0) / 1000000 )) ms, status $?"
    fi
    GAME=""
}
run_once music 100
run_once effects 0
[ "$failed" -eq 0 ] && echo "ok: music and effects play after 20 stops and continues; SIGTERM ends the game"
exit "$failed"
