#!/usr/bin/env bash
# Runs lumivex-engine-bench on a virtual display of each size and prints its
# figures. Usage: bench/run_capture_bench.sh [BUILD_DIR] [--runs N]
# (BUILD_DIR defaults to build/; the target lumivex-engine-bench must be built).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true
bench="$build/bench/lumivex-engine-bench"
[ -x "$bench" ] || { echo "no $bench: cmake --build $build --target lumivex-engine-bench" >&2; exit 1; }

runtime=$(mktemp -d /tmp/lumivex-bench.XXXXXX)
chmod 0700 "$runtime"
xvfb=
stop() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$runtime"
}
trap stop EXIT

export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS

for size in 1920x1080 3840x2160; do
    rm -f "$runtime/display"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$runtime/display" 2>"$runtime/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.1; done
    [ -s "$runtime/display" ] || { echo "Xvfb did not start at $size" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$runtime/display")"
    # Something on the screen besides black.
    xsetroot -solid '#c86432' || true
    (cd "$runtime" && "$bench" "$@" 2>/dev/null)
    kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
    xvfb=
done
