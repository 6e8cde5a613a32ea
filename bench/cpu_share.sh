#!/usr/bin/env bash
# CPU share of processes over a time span, from their user + system time in
# /proc/<pid>/stat, as a percentage of one core.
#
#   bench/cpu_share.sh SECONDS PID [PID...]
#
# Prints one line per PID, "PID PERCENT", then "total PERCENT".
set -euo pipefail
seconds=$1
shift
hz=$(getconf CLK_TCK)

ticks() {
    # Fields after the command name, which is in parentheses and may hold blanks:
    # utime and stime are the 14th and 15th fields of the whole line.
    sed -e 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

declare -A before
for pid in "$@"; do before[$pid]=$(ticks "$pid"); done
start=$(date +%s.%N)
sleep "$seconds"
end=$(date +%s.%N)
total=0
for pid in "$@"; do
    used=$(($(ticks "$pid") - before[$pid]))
    total=$((total + used))
    awk -v t="$used" -v hz="$hz" -v a="$start" -v b="$end" -v p="$pid" \
        'BEGIN { printf "%s %.1f\n", p, 100 * t / hz / (b - a) }'
done
awk -v t="$total" -v hz="$hz" -v a="$start" -v b="$end" \
    'BEGIN { printf "total %.1f\n", 100 * t / hz / (b - a) }'
