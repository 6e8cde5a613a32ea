#!/usr/bin/env bash
# CPU share of processes over a time span, as a percentage of one core: the
# time their threads ran, as the scheduler counts it in nanoseconds
# (/proc/<pid>/task/*/schedstat), not the 10 ms ticks of /proc/<pid>/stat,
# which are too coarse for a program that takes a fraction of a percent.
#
#   bench/cpu_share.sh SECONDS PID [PID...]
#
# Prints one line per PID, "PID PERCENT", then "total PERCENT".
set -euo pipefail
seconds=$1
shift

# Nanoseconds on a CPU, summed over the threads alive now. A thread that ends
# within the span takes its time with it; the programs measured here keep
# theirs for the whole run.
ran_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%.0f\n", t}'
}

declare -A before
for pid in "$@"; do before[$pid]=$(ran_ns "$pid"); done
start=$(date +%s.%N)
sleep "$seconds"
end=$(date +%s.%N)
total=0
for pid in "$@"; do
    used=$(($(ran_ns "$pid") - before[$pid]))
    ((used < 0)) && used=0
    total=$((total + used))
    awk -v t="$used" -v a="$start" -v b="$end" -v p="$pid" \
        'BEGIN { printf "%s %.2f\n", p, 100 * t / 1e9 / (b - a) }'
done
awk -v t="$total" -v a="$start" -v b="$end" \
    'BEGIN { printf "total %.2f\n", 100 * t / 1e9 / (b - a) }'
