#!/usr/bin/env bash
# What several lights cost: CPU share (program + X server, bench/cpu_share.sh)
# of 10-second runs of the real program, window hidden, Delay 40, 14 edge
# zones per light on a virtual strip of its own, on one X server with two
# RandR monitors of 1920 x 1080 side by side (the toolkit lists each as a
# screen), in three set-ups run in turn, alternating:
#
#   one     one light on monitor A
#   shared  two lights on monitor A (the second with LEDs along the edges:
#           20 top, 10 right, 20 bottom, 10 left), one capture of A for both
#   two     a light on A and a light on B
#
# on two scenes: a still desktop, and a 640 x 360 area in the middle of each
# monitor redrawn 60 times a second (lumivex-bench-animate). Prints the
# medians of LUMIVEX_BENCH_REPEATS runs each (default 5) with their lowest
# and highest, and the ratios shared / one (target at most 1.15) and
# two / one (target at most 2.1), with the frames/s reaching light 1's strip.
#
# Usage: bench/lights_bench.sh [BUILD_DIR]   (needs lumivex, lumivex-strip and
# lumivex-bench-animate built)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
LUMIVEX="$build/lumivex"
STRIP="$build/tools/lumivex-strip"
ANIMATE="$build/bench/lumivex-bench-animate"
for b in "$LUMIVEX" "$STRIP" "$ANIMATE"; do
    [ -x "$b" ] || { echo "missing $b: cmake --build $build --target lumivex lumivex-strip lumivex-bench-animate" >&2; exit 1; }
done
CPU_SHARE="$top/bench/cpu_share.sh"
repeats=${LUMIVEX_BENCH_REPEATS:-5}

BENCH_NAME=lights_bench
. "$top/bench/bench_lib.sh"
FRAME=43  # Channels 42: the start byte and 14 triplets

# The display: two monitors A and B of 1920 x 1080 side by side, a tray host.
two_monitors() {
    display 3840x1080
    xrandr --setmonitor A 1920/508x1080/286+0+0 screen >/dev/null || die "monitor A"
    xrandr --setmonitor B 1920/508x1080/286+1920+0 none >/dev/null || die "monitor B"
}

zone_keys() {
    local zones=(0 0 25 10  25 0 25 10  50 0 25 10  75 0 25 10  90 10 10 27  90 37 10 27
                 90 64 10 26  75 90 25 10  50 90 25 10  25 90 25 10  0 90 25 10  0 64 10 26
                 0 37 10 27  0 10 10 27)
    local n c
    echo "Channels=42"
    for ((n = 0; n < 14; n++)); do
        for ((c = 0; c < 4; c++)); do echo "Zone_${n}_${c}=${zones[n * 4 + c]}"; done
    done
}

# settings.ini for a set-up: one, shared or two.
settings() {
    {
        echo "[General]"
        echo "ComPort=lvxL1$$"
        echo "Delay=40"
        echo "onLumivex=true"
        echo "WorkMode=0"
        echo "StartMode=0"
        echo "ScreenName=A"
        zone_keys
        case $1 in
        shared)
            echo "[Light2]"
            echo "ComPort=lvxL2$$"
            echo "ScreenName=A"
            echo "LedLayout=edges"
            echo "LedsTop=20"
            echo "LedsRight=10"
            echo "LedsBottom=20"
            echo "LedsLeft=10"
            ;;
        two)
            echo "[Light2]"
            echo "ComPort=lvxL2$$"
            echo "ScreenName=B"
            zone_keys
            ;;
        esac
    } >"$WORK/settings.ini"
}

frames() { echo $(($(stat -c %s "$WORK/$1.raw" 2>/dev/null || echo 0) / FRAME)); }
frames_at_least() { [ "$(frames "$1")" -ge "$2" ]; }

# One run of a set-up: the program's and the server's CPU share, frames/s.
measure() {
    local setup=$1 pid share a b
    settings "$setup"
    (cd "$WORK" && exec "$LUMIVEX" >"$WORK/program.log" 2>&1) &
    pid=$!
    wait_for 20 frames_at_least "lvxL1$$" 25 || die "$setup: no frames reached the strip"
    sleep 2
    a=$(frames "lvxL1$$")
    share=$("$CPU_SHARE" 10 "$pid" "$XVFB_PID" | awk '$1 == "total" { print $2 }')
    b=$(frames "lvxL1$$")
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "$share $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.1f", (b - a) / 10 }')"
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f (%.2f .. %.2f)", m, v[1], v[NR] }'; }
median_only() { sort -n | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "CPU share of program + X server, % of one core, 10 s runs, Delay 40, window hidden,"
echo "two monitors of 1920 x 1080; medians of $repeats runs per set-up, alternating, lowest .. highest"
for scene in still centre; do
    two_monitors
    strip "lvxL1$$"
    strip "lvxL2$$"
    if [ "$scene" = centre ]; then
        for at in 640x360+640+360 640x360+2560+360; do
            "$ANIMATE" "$at" 60 >"$WORK/animate.log" 2>&1 &
            PIDS+=($!)
        done
        wait_for 10 grep -q ready "$WORK/animate.log" || die "the animation did not start"
    fi
    declare -A shares=() rates=()
    for ((r = 0; r < repeats; r++)); do
        for setup in one shared two; do
            read -r share fps < <(measure "$setup")
            shares[$setup]+="$share "
            rates[$setup]+="$fps "
        done
    done
    echo "scene: $scene"
    for setup in one shared two; do
        printf '  %-7s %s %%, light 1 at %s frames/s\n' "$setup" \
            "$(tr ' ' '\n' <<<"${shares[$setup]}" | grep . | median)" \
            "$(tr ' ' '\n' <<<"${rates[$setup]}" | grep . | median_only)"
    done
    one=$(tr ' ' '\n' <<<"${shares[one]}" | grep . | median_only)
    shared=$(tr ' ' '\n' <<<"${shares[shared]}" | grep . | median_only)
    two=$(tr ' ' '\n' <<<"${shares[two]}" | grep . | median_only)
    awk -v o="$one" -v s="$shared" -v t="$two" \
        'BEGIN { printf "  shared / one %.2f (target <= 1.15), two / one %.2f (target <= 2.1)\n", s / o, t / o }'
done
