#!/usr/bin/env bash
# CPU share and rate at the strip of the capture through the desktop portal
# (GNOME's headless compositor, PipeWire, the real xdg-desktop-portal with the
# tests' back end) beside the X11 shared-memory capture on Xvfb, in one run:
# 1920x1080, Delay 40, window hidden, 14 zones along the edges, and a 64x64
# square animated at 60 Hz in the middle of both screens, so both the X server
# and the compositor have the same work to show.
#
#   bench/portal_bench.sh [BUILD_DIR] [--runs N] [--seconds S] [--still]
#
# --still leaves the square still: the compositor then sends no new pictures,
# which shows what its copying costs the rest of the machine.
# The two paths alternate, N runs each (default 3) of S seconds (default 10).
# Prints each measurement, then the median and the spread (min..max) of:
# the program's own share, the display server's (Xvfb, or mutter), PipeWire
# and WirePlumber, the portal and its back end, all in percent of one core,
# and the frames per second that reached the strip. Needs root (virtual strip
# links under /dev), like the end-to-end tests.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
runs=3
seconds=10
animate=--animate
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --still) animate=; shift ;;
    *) build=$(cd "$1" && pwd); shift ;;
    esac
done
export LUMIVEX_BIN=$build/lumivex LUMIVEX_STRIP=$build/tools/lumivex-strip LUMIVEX_XCLOSE=$build/tests/e2e/lumivex-xclose
VIEWER=$build/tests/wayland/lumivex-viewer
for f in "$LUMIVEX_BIN" "$LUMIVEX_STRIP" "$VIEWER"; do
    [ -x "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 1; }
done
. "$top/tests/e2e/lib.sh"
. "$top/tests/wayland/gnome_session.sh"

FRAME=43
zones=()
for i in 0 1 2 3 4; do zones+=(Zone_${i}_0=$((i * 20)) Zone_${i}_1=0 Zone_${i}_2=20 Zone_${i}_3=10); done
for i in 0 1 2 3 4; do zones+=(Zone_$((i + 5))_0=$((i * 20)) Zone_$((i + 5))_1=90 Zone_$((i + 5))_2=20 Zone_$((i + 5))_3=10); done
zones+=(Zone_10_0=0 Zone_10_1=10 Zone_10_2=10 Zone_10_3=40 Zone_11_0=0 Zone_11_1=50 Zone_11_2=10 Zone_11_3=40)
zones+=(Zone_12_0=90 Zone_12_1=10 Zone_12_2=10 Zone_12_3=40 Zone_13_0=90 Zone_13_1=50 Zone_13_2=10 Zone_13_3=40)

ticks() { sed -e 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
sum_ticks() { local t=0 p; for p in "$@"; do t=$((t + $(ticks "$p"))); done; echo $t; }
HZ=$(getconf CLK_TCK)

e2e_xvfb 1920x1080
XVFB_PID=${E2E_PIDS[-1]}
e2e_tray
"$VIEWER" $animate >"$WORK/viewer-x11.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 20 grep -q ready "$WORK/viewer-x11.log" || fail "the viewer did not show on X11"
gnome_session_start
gnome_portal_start
gnome_show "$VIEWER" $animate >"$WORK/viewer-gnome.log" 2>&1
e2e_wait 20 grep -q 'ready 1920x1080' "$WORK/viewer-gnome.log" || fail "the viewer did not show on mutter"
sleep 2

# measure PATH: one run; appends "program server media portal fps" to $WORK/PATH.txt
measure() {
    local path=$1 strip=lvxB$$$RANDOM server others=() env=()
    e2e_strip "$strip" 42
    e2e_settings "ComPort=$strip" Channels=42 onLumivex=true WorkMode=0 StartMode=0 Delay=40 \
        Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 "${zones[@]}" \
        ${TOKEN:+"$TOKEN"}
    if [ "$path" = portal ]; then
        env=(LUMIVEX_CAPTURE=portal DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS")
        server=$MUTTER_PID
    else
        server=$XVFB_PID
    fi
    e2e_start "${env[@]}"
    e2e_wait 60 bash -c "[ \$(stat -c %s '$WORK/$strip.raw' 2>/dev/null || echo 0) -ge $((FRAME * 25)) ]" \
        || fail "no frames on the $path path"
    sleep 3  # settled
    [ "$path" = portal ] && TOKEN=$(grep '^ScreenCastToken=' "$WORK/settings.ini")
    local b0 p0 s0 m0 q0 t0 b1 p1 s1 m1 q1 t1
    b0=$(stat -c %s "$WORK/$strip.raw"); p0=$(ticks "$LUMIVEX_PID"); s0=$(ticks "$server")
    m0=$(sum_ticks "$PIPEWIRE_PID" "$WIREPLUMBER_PID"); q0=$(sum_ticks "$PORTAL_PID" "$BACKEND_PID")
    t0=$(date +%s.%N)
    sleep "$seconds"
    b1=$(stat -c %s "$WORK/$strip.raw"); p1=$(ticks "$LUMIVEX_PID"); s1=$(ticks "$server")
    m1=$(sum_ticks "$PIPEWIRE_PID" "$WIREPLUMBER_PID"); q1=$(sum_ticks "$PORTAL_PID" "$BACKEND_PID")
    t1=$(date +%s.%N)
    awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v m=$((m1 - m0)) -v q=$((q1 - q0)) -v f=$(((b1 - b0) / FRAME)) \
        -v hz="$HZ" -v a="$t0" -v b="$t1" -v path="$path" 'BEGIN {
            d = b - a; c = 100 / hz / d
            printf "%-6s program %5.1f %%  server %5.1f %%  pipewire+wireplumber %5.1f %%  portal+back end %5.1f %%  strip %5.2f frames/s\n",
                path, p * c, s * c, m * c, q * c, f / d
            printf "%.2f %.2f %.2f %.2f %.3f\n", p * c, s * c, m * c, q * c, f / d > "/dev/stderr"
        }' 2>>"$WORK/$path.txt"
    kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
    e2e_strip_stop "$strip"
}

echo "== baseline, no capture: both screens ${animate:+animating, }${seconds} s"
x0=$(ticks "$XVFB_PID"); g0=$(ticks "$MUTTER_PID"); w0=$(sum_ticks "$PIPEWIRE_PID" "$WIREPLUMBER_PID"); ta=$(date +%s.%N)
sleep "$seconds"
x1=$(ticks "$XVFB_PID"); g1=$(ticks "$MUTTER_PID"); w1=$(sum_ticks "$PIPEWIRE_PID" "$WIREPLUMBER_PID"); tb=$(date +%s.%N)
awk -v x=$((x1 - x0)) -v g=$((g1 - g0)) -v w=$((w1 - w0)) -v hz="$HZ" -v a="$ta" -v b="$tb" \
    'BEGIN { c = 100 / hz / (b - a); printf "Xvfb %.1f %%  mutter %.1f %%  pipewire+wireplumber %.1f %%\n", x * c, g * c, w * c }'

TOKEN=
for ((r = 1; r <= runs; r++)); do
    echo "== run $r"
    if ((r % 2)); then measure x11; measure portal; else measure portal; measure x11; fi
done

echo "== medians (min..max) over $runs runs"
for path in x11 portal; do
    awk -v path="$path" '
        { for (i = 1; i <= 5; i++) v[i, NR] = $i }
        END {
            split("program server pipewire+wireplumber portal+back-end frames/s", name, " ")
            printf "%-6s", path
            for (i = 1; i <= 5; i++) {
                n = 0; for (j = 1; j <= NR; j++) a[++n] = v[i, j]
                for (x = 1; x <= n; x++) for (y = x + 1; y <= n; y++) if (a[y] < a[x]) { t = a[x]; a[x] = a[y]; a[y] = t }
                med = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
                printf "  %s %.1f (%.1f..%.1f)", name[i], med, a[1], a[n]
            }
            printf "\n"
        }' "$WORK/$path.txt"
done
