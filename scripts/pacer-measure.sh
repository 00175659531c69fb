#!/usr/bin/env bash
# Measures the frame pacer on the real clock: runs the game under Xvfb on the title menu
# and in a level (the test level, -t), each for SECONDS, with the spinning wait and with
# -lp, in one run. For each it reports the game's CPU share (from /proc) and how the
# frames keep the 17/17/16 ms schedule.
#
# usage: scripts/pacer-measure.sh [RUN_DIR] [SECONDS]     (defaults: build/run, 30)
# With LAUNCHER=path/to/games/zestrel (an installed or staged launcher) it measures that
# instead, on the title only, started without switches as the desktop's menu starts it,
# by a new player with a scratch home folder; SCREEN=WIDTHxHEIGHT sets the virtual
# screen's size (800x600 by default), the desktop whose size the launcher's window fits.
#
# Frame times come from a small preloaded library that notes, at every SDL_Flip, the
# monotonic clock and the millisecond the game's last SDL_GetTicks read, which is the one
# its tick ended on; with nothing else to do each tick draws. A tick is on schedule when it
# ends on the millisecond the spinning wait would end it on. Run it on an idle machine:
# other work delays both waits.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUN="$(cd "${1:-$ROOT/build/run}" && pwd)"
SECONDS_EACH="${2:-30}"
WARMUP=12   # the logo and the notice pass in about 8 s; the title needs a key after them

for p in xvfb:Xvfb xdotool:xdotool gcc:gcc gawk:gawk; do
    command -v "${p#*:}" >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${p%%:*}" >/dev/null
done

WORK="$(mktemp -d)"
trap 'kill $XPID 2>/dev/null || true; rm -rf "$WORK"' EXIT

cat >"$WORK/flipclock.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static FILE* out;
static __thread uint32_t lastTicks;   // the game's own clock, as its last call read it
uint32_t SDL_GetTicks(void)
{
    static uint32_t (*real)(void);
    if (!real)
        real = (uint32_t (*)(void))dlsym(RTLD_NEXT, "SDL_GetTicks");
    lastTicks = real();
    return lastTicks;
}
int SDL_Flip(void* surface)
{
    static int (*real)(void*);
    if (!real) {
        real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_Flip");
        out = fopen(getenv("FLIPCLOCK_FILE"), "w");
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (out) {
        fprintf(out, "%lld %u\n", (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000, lastTicks);
        fflush(out);
    }
    return real(surface);
}
EOF
gcc -O2 -shared -fPIC -o "$WORK/flipclock.so" "$WORK/flipclock.c" -ldl

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -noreset -screen 0 "${SCREEN:-800x600}x24" -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.2
done
DISP=":$(cat "$WORK/display")"

ticks() { getconf CLK_TCK; }

# measure NAME SWITCHES...: prints one row of the table.
measure() {
    local name="$1"
    shift
    local home="$WORK/home-$name"
    mkdir -p "$home"
    if [ -n "${LAUNCHER:-}" ]; then
        # The launcher replaces itself with the game: the process measured is the game's.
        (cd "$home" && exec env -u XDG_DATA_HOME HOME="$home" DISPLAY=$DISP SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
            FLIPCLOCK_FILE="$WORK/$name.flips" LD_PRELOAD="$WORK/flipclock.so" \
            "$LAUNCHER" "$@" >"$WORK/$name.log" 2>&1) &
    else
        cp -r "$RUN/." "$home/"
        (cd "$home" && DISPLAY=$DISP SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
            FLIPCLOCK_FILE="$WORK/$name.flips" LD_PRELOAD="$WORK/flipclock.so" \
            exec ./zestrel "$@" >"$WORK/$name.log" 2>&1) &
    fi
    local pid=$!
    sleep "$WARMUP"
    # Without a window manager keys go to the window under the pointer.
    DISPLAY=$DISP xdotool mousemove 1 1 2>/dev/null || true
    case " $* " in *" -t "*) ;; *) DISPLAY=$DISP xdotool key Return 2>/dev/null || true ;; esac
    sleep 2
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "| $name: the game ended early: $(tr "\n" " " <"$WORK/$name.log")"
        return 1
    fi
    local start_cpu start_wall end_cpu end_wall
    start_cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    start_wall=$(date +%s%N)
    local first_line
    first_line=$(wc -l <"$WORK/$name.flips")
    sleep "$SECONDS_EACH"
    end_cpu=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    end_wall=$(date +%s%N)
    local last_line
    last_line=$(wc -l <"$WORK/$name.flips")
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sed -n "$((first_line + 1)),${last_line}p" "$WORK/$name.flips" | gawk \
        -v name="$name" -v cpu=$((end_cpu - start_cpu)) -v hz="$(ticks)" \
        -v wall=$(((end_wall - start_wall) / 1000)) '
        NR > 1 {
            gap = $1 - prev
            d16 = gap - 16000; if (d16 < 0) d16 = -d16
            d17 = gap - 17000; if (d17 < 0) d17 = -d17
            dev = d16 < d17 ? d16 : d17
            devs[n++] = dev
        }
        { prev = $1; ms[NR] = $2 }
        END {
            # The spinning wait ends its ticks 17, 17 and 16 ms apart, each three in one
            # 50 ms group. A tick is on schedule when its gap on the game clock is 16 or
            # 17 ms and it closes three gaps that make 50 ms: a tick late or early by a
            # millisecond breaks both, for itself and the ticks that make up for it.
            on = 0
            for (i = 4; i <= NR; i++) {
                g1 = ms[i - 2] - ms[i - 3]; g2 = ms[i - 1] - ms[i - 2]; g3 = ms[i] - ms[i - 1]
                if ((g3 == 16 || g3 == 17) && g1 + g2 + g3 == 50) on++
            }
            best = NR > 3 ? on / (NR - 3) * NR : 0
            asort(devs)
            p99 = n ? devs[int(n * 0.99)] : 0
            printf "| %-14s | %5.1f%% | %5d | %6.2f%% | %6.2f | %6.2f |\n", name,
                100.0 * cpu / hz / (wall / 1e6), NR, NR ? 100.0 * best / NR : 0,
                p99 / 1000.0, n ? devs[n] / 1000.0 : 0
        }'
}

echo "Frame pacer on the real clock, ${SECONDS_EACH} s each, screen ${SCREEN:-800x600}, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| run            |  CPU   | ticks | on time | p99 ms | max ms |"
echo "|----------------|--------|-------|---------|--------|--------|"
if [ -n "${LAUNCHER:-}" ]; then
    measure launcher-title
else
    measure title-spin
    measure title-lp -lp
    measure level-spin -t
    measure level-lp -t -lp
fi
echo
echo "CPU: share of one core used by the whole game process (all threads) while measured."
echo "on time: ticks ending on the millisecond of the 17/17/16 ms schedule (the game's own clock);"
echo "p99 and max: how far the gaps between frames on the real clock stray from 16 or 17 ms."
