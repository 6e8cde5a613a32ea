#!/usr/bin/env bash
# Builds the fuzz target with clang in BUILD_DIR and runs it for SECONDS over
# a few seeds: the light commands Home Assistant sends and some bad ones.
#
#   run_fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-20}
command -v clang++ >/dev/null || { echo "clang++ is missing (scripts/deps test)" >&2; exit 1; }
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" >/dev/null
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
n=0
for s in '{"state":"ON"}' '{"state":"OFF"}' '{"brightness":128}' '{"effect":"Mood lamp"}' \
    '{"color":{"r":255,"g":0,"b":10}}' '{"state":"ON","brightness":255,"color":{"r":1,"g":2,"b":3},"effect":"Screen"}' \
    '{"brightness":1e400}' '{"color":{"r":-1}}' '[]' '700' 'ON' '{"transition":2}'; do
    printf '%s' "$s" >"$seeds/seed$n"
    n=$((n + 1))
done
# A command is at most a little more than 64 KiB long to matter.
"$build/fuzz_mqtt_command" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$seeds" 2>&1 | tail -n 20
exit "${PIPESTATUS[0]}"
