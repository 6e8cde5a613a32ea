#!/usr/bin/env bash
# The direct screen copy on a wlroots compositor beside the X11 shared-memory
# capture, in one run, rounds alternating: CPU share of the program and of the
# compositor (sway, or the X server Xvfb), and the rate at the strip.
# 1920x1080, Delay 40, window hidden, 14 edge zones (Channels 42); the tests'
# viewer shows the known picture with a 64x64 square animated at 60 Hz in the
# middle, so that the compositor works on every refresh in every run.
#
# Usage (as root: sway runs as the ordinary user lumivex-test, made if missing):
#   bench/wayland_bench.sh [BUILD_DIR [ROUNDS [SECONDS]]]    default build/, 5, 10
# Prints each round, then per path the median and the spread (lowest..highest),
# and the ratio of the program's median shares (wlroots copy / X11).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
rounds=${2:-5}
seconds=${3:-10}
[ "$(id -u)" = 0 ] || { echo "wayland_bench: run as root (sway runs as an ordinary user)" >&2; exit 1; }
id -u lumivex-test >/dev/null 2>&1 || useradd --create-home --shell /bin/bash lumivex-test
export LUMIVEX_TEST_USER=lumivex-test
export LUMIVEX_BIN="$build/lumivex" LUMIVEX_STRIP="$build/tools/lumivex-strip"
export LUMIVEX_XCLOSE="$build/tests/e2e/lumivex-xclose"
export LUMIVEX_VIEWER="$build/tests/wayland/lumivex-test-viewer"
for b in "$LUMIVEX_BIN" "$LUMIVEX_STRIP" "$LUMIVEX_XCLOSE" "$LUMIVEX_VIEWER"; do
    [ -x "$b" ] || { echo "missing $b: cmake --build $build" >&2; exit 1; }
done
. "$top/tests/e2e/lib.sh"
. "$top/tests/wayland/sway_session.sh"
sway_require
CPU_SHARE="$top/bench/cpu_share.sh"
FRAME=43

zones=()
for i in 0 1 2 3 4; do zones+=("Zone_${i}_0=$((i * 20))" "Zone_${i}_1=0" "Zone_${i}_2=20" "Zone_${i}_3=10"); done
for i in 0 1 2 3 4; do zones+=("Zone_$((i + 5))_0=$((i * 20))" "Zone_$((i + 5))_1=90" "Zone_$((i + 5))_2=20" "Zone_$((i + 5))_3=10"); done
zones+=(Zone_10_0=0 Zone_10_1=10 Zone_10_2=10 Zone_10_3=40 Zone_11_0=0 Zone_11_1=50 Zone_11_2=10 Zone_11_3=40
    Zone_12_0=90 Zone_12_1=10 Zone_12_2=10 Zone_12_3=40 Zone_13_0=90 Zone_13_1=50 Zone_13_2=10 Zone_13_3=40)
settings=(Channels=42 Delay=40 onLumivex=true WorkMode=0 StartMode=0 "${zones[@]}")

bytes() { stat -c %s "$WORK/$1.raw" 2>/dev/null || echo 0; }
# Stops what this round started (lib.sh stops the rest at the end).
round_stop() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= $1; i--)); do kill "${E2E_PIDS[i]}" 2>/dev/null; done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= $1; i--)); do
        e2e_wait 10 bash -c "! kill -0 ${E2E_PIDS[i]} 2>/dev/null"
        kill -9 "${E2E_PIDS[i]}" 2>/dev/null
    done
    E2E_PIDS=("${E2E_PIDS[@]:0:$1}")
}
enough_frames() { [ "$(bytes "$1")" -ge $((FRAME * 50)) ]; }

# Measures the running program: "program% compositor% rate".
measure() {
    local strip=$1 program=$2 compositor=$3 b0 b1 t0 t1 out
    b0=$(bytes "$strip"); t0=$(date +%s.%N)
    out=$("$CPU_SHARE" "$seconds" "$program" "$compositor")
    b1=$(bytes "$strip"); t1=$(date +%s.%N)
    awk -v o="$out" -v p="$program" -v c="$compositor" -v b0="$b0" -v b1="$b1" -v t0="$t0" -v t1="$t1" -v f=$FRAME '
        BEGIN { n = split(o, l, "\n"); for (i = 1; i <= n; i++) { split(l[i], w, " "); s[w[1]] = w[2] }
                printf "%s %s %.2f\n", s[p], s[c], (b1 - b0) / f / (t1 - t0) }'
}

x11_round() {
    local mark=${#E2E_PIDS[@]} strip="bx$1"
    rm -f "$WORK/display"   # the last round's display number
    e2e_xvfb 1920x1080
    local xvfb=${E2E_PIDS[-1]}
    e2e_tray
    env QT_QPA_PLATFORM=xcb "$LUMIVEX_VIEWER" --animate >"$WORK/xviewer.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 30 grep -q ready "$WORK/xviewer.log" || fail "the viewer did not show on X11"
    e2e_strip "$strip" 42
    e2e_settings "ComPort=$strip" "${settings[@]}"
    e2e_start
    e2e_wait 60 enough_frames "$strip" || fail "X11: no frames"
    grep -q 'Screen capture: "shm"' "$WORK/lumivex.log" || fail "X11: not the shared-memory capture"
    measure "$strip" "$LUMIVEX_PID" "$xvfb"
    round_stop "$mark"
    rm -f "$WORK/xviewer.log"
}

sway_round() {
    local mark=${#E2E_PIDS[@]} strip="bw$1"
    rm -rf "$WORK/sway"
    sway_start 1920x1080
    local sway=${E2E_PIDS[-1]}
    sway_tray
    sway_viewer --animate
    mkdir -p "$WORK/w$1"
    e2e_strip "$strip" 42
    chown "$SWAY_UID" "$(readlink -f "/dev/$strip")"
    e2e_settings "ComPort=$strip" "${settings[@]}"
    mv "$WORK/settings.ini" "$WORK/w$1/"
    sway_lumivex "$WORK/w$1"
    e2e_wait 60 enough_frames "$strip" || fail "sway: no frames: $(tail "$WORK/w$1/lumivex.log")"
    grep -q 'Screen capture: "wlr-screencopy"' "$WORK/w$1/lumivex.log" || fail "sway: not the direct copy"
    measure "$strip" "$LUMIVEX_PID" "$sway"
    round_stop "$mark"
}

echo "round path program% compositor% frames/s   (${seconds} s each; compositor: Xvfb or sway)"
for r in $(seq "$rounds"); do
    echo "$r x11 $(x11_round "$r")" | tee -a "$WORK/results"
    echo "$r wlr $(sway_round "$r")" | tee -a "$WORK/results"
done
awk '
function median(a, n,   i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
function lo(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
function hi(a, n,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
{ k = $2; n[k]++; p[k, n[k]] = $3; c[k, n[k]] = $4; f[k, n[k]] = $5 }
END {
    for (k in n) {
        for (i = 1; i <= n[k]; i++) { pp[i] = p[k, i]; cc[i] = c[k, i]; ff[i] = f[k, i] }
        printf "%s: program %.1f%% (%.1f..%.1f), compositor %.1f%% (%.1f..%.1f), strip %.2f frames/s (%.2f..%.2f)\n",
            k == "wlr" ? "wlroots copy (sway)" : "X11 shared memory (Xvfb)",
            median(pp, n[k]), lo(pp, n[k]), hi(pp, n[k]), median(cc, n[k]), lo(cc, n[k]), hi(cc, n[k]),
            median(ff, n[k]), lo(ff, n[k]), hi(ff, n[k])
        med[k] = median(pp, n[k])
    }
    if (med["x11"] > 0) printf "program share, wlroots copy / X11: %.2f (target at most 1.5)\n", med["wlr"] / med["x11"]
}' "$WORK/results"
