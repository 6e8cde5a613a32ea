#!/usr/bin/env bash
# The capture's figures, all from one run, each part on displays of its own
# (Xvfb with a trayer tray host, a virtual strip on a pseudo-terminal):
#
#  1. run times of shootScreen() at 1920x1080 and 3840x2160, 14 edge zones,
#     window hidden and shown, against a memcpy of one screen
#     (lumivex-capture-bench runs);
#  2. CPU share of a 10-second run with Delay 40 at 1920x1080, window hidden,
#     program + X server: the real program (shared-memory capture) beside the
#     old way (toolkit grab, zones scaled to 1 x 1 smoothly; lumivex-capture-bench
#     oldpath), and their ratio;
#  3. the real program's rate at 3840x2160 with Delay 40, hidden and shown,
#     counted from the frames the strip receives;
#  4. the real program's resident memory at the start, after 100 and after
#     10 000 frames (Delay 1, hidden);
#  5. capturing only what was drawn: CPU share of 10-second runs at 1920x1080,
#     Delay 40, 14 edge zones, window hidden, program + X server, of the real
#     program beside today's path (every zone captured every run;
#     lumivex-capture-bench everyrun), alternating, on three screens: a still
#     desktop, a 640x360 area in the middle redrawn at 60 Hz, the whole screen
#     redrawn at 60 Hz (lumivex-bench-animate draws them). Beside them the
#     refresh loop's own floor: the real program in the Backlight mode, which
#     captures nothing but sends its frames at the same rate. Medians of
#     LUMIVEX_BENCH_REPEATS runs each (default 5) with their spread.
#  6. the window open: CPU share of 10-second runs at 1920x1080, Delay 40, 14
#     edge zones, still desktop, the window opened from the tray on its Main
#     tab, program + X server: the real program beside the old way (the
#     toolkit's grab of the whole screen every run, lumivex-capture-bench
#     oldpath, its window open the same way), alternating, with the real
#     program hidden for reference; medians of LUMIVEX_BENCH_REPEATS runs
#     (default 5) with their spread, their ratio, and the frames/s at the
#     strip.
#  7. LEDs along the edges (part "leds"): CPU share of 10-second runs at
#     1920x1080, Delay 40, window hidden, program + X server, of the real
#     program with 300 LEDs (100 top, 50 right, 100 bottom, 50 left, depth 5)
#     beside the same program with the 14 edge zones above, alternating, on a
#     still screen and with the middle redrawn at 60 Hz; medians of
#     LUMIVEX_BENCH_REPEATS runs (default 5) with their spread, and the ratio.
#  8. smoothing and black bars (part "tuning"): the same measurement with the
#     14 edge zones, BlackBars=true and Smoothing=600 beside both off.
#  9. the window open (part "open"): CPU share of 10-second runs at
#     1920x1080, Delay 40, 14 edge zones, program + X server, of the real
#     program with its window opened from the tray on the Main tab beside the
#     same program hidden, alternating, in two scenes: the whole screen
#     redrawn 25 times a second, and a still screen with "View area on
#     preview" ticked; medians of LUMIVEX_BENCH_REPEATS runs (default 5) with
#     their spread, the ratio open / hidden (target at most 3) and the
#     frames/s at the strip (target at least 24.5).
#
# Usage: bench/capture_bench.sh [BUILD_DIR [PART...]]   (default build/ and
# parts: runs cpu rate memory changes shown; leds, tuning and open only when named; needs the targets lumivex, lumivex-strip,
# lumivex-capture-bench and lumivex-bench-animate built)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
shift || true
parts=" ${*:-runs cpu rate memory changes shown} "
LUMIVEX="$build/lumivex"
STRIP="$build/tools/lumivex-strip"
BENCH="$build/bench/lumivex-capture-bench"
ANIMATE="$build/bench/lumivex-bench-animate"
for b in "$LUMIVEX" "$STRIP" "$BENCH" "$ANIMATE"; do
    [ -x "$b" ] || { echo "missing $b: cmake --build $build --target lumivex lumivex-strip lumivex-capture-bench lumivex-bench-animate" >&2; exit 1; }
done
CPU_SHARE="$top/bench/cpu_share.sh"

BENCH_NAME=capture_bench
. "$top/bench/bench_lib.sh"
FRAME=43   # Channels 42: the start byte and 14 triplets

# settings.ini in $WORK: 14 edge zones, Channels 42, lights on at start.
settings() {
    local delay=$1 port=$2 mode=${3:-0}
    local zones=(0 0 25 10  25 0 25 10  50 0 25 10  75 0 25 10  90 10 10 27  90 37 10 27
                 90 64 10 26  75 90 25 10  50 90 25 10  25 90 25 10  0 90 25 10  0 64 10 26
                 0 37 10 27  0 10 10 27)
    {
        echo "[General]"
        echo "ComPort=$port"
        echo "Channels=42"
        echo "Delay=$delay"
        echo "onLumivex=true"
        echo "WorkMode=$mode"
        echo "StartMode=$mode"  # the mode at start: the same one
        local n c
        for ((n = 0; n < 14; n++)); do
            for ((c = 0; c < 4; c++)); do echo "Zone_${n}_${c}=${zones[n * 4 + c]}"; done
        done
    } >"$WORK/settings.ini"
}

# Starts a program in $WORK (the real one, or the benchmark with arguments).
start() {
    (cd "$WORK" && exec "$@" >"$WORK/program.log" 2>&1) &
    PROGRAM_PID=$!
    PIDS+=($PROGRAM_PID)
}

frames() { echo $(($(stat -c %s "$WORK/$1.raw" 2>/dev/null || echo 0) / FRAME)); }
frames_at_least() { [ "$(frames "$1")" -ge "$2" ]; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# Frames per second arriving on strip NAME over SECONDS.
rate() {
    local name=$1 seconds=$2 a b t0 t1
    a=$(frames "$name"); t0=$(date +%s.%N)
    sleep "$seconds"
    b=$(frames "$name"); t1=$(date +%s.%N)
    awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", (b - a) / (t1 - t0) }'
}

show_window() {
    local root w parent icon=
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    for w in $(xdotool search --class lumivex 2>/dev/null); do
        parent=$(xwininfo -id "$w" -children 2>/dev/null | awk '/Parent window id:/ {print $4}')
        if [ -n "$parent" ] && [ "$((parent))" != "$((root))" ]; then icon=$w; fi
    done
    [ -n "$icon" ] || return 1
    # The tray menu's "&Settings": two up from the bottom entry.
    xdotool mousemove --window "$icon" 8 8 click 3
    sleep 0.8
    xdotool key Up Up Return
    wait_for 10 xdotool search --onlyvisible --name '^Lumivex$'
}

# Stops the program under measurement alone; the display and strip stay.
stop_program() {
    kill "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    local i
    for i in "${!PIDS[@]}"; do [ "${PIDS[i]}" = "$PROGRAM_PID" ] && unset 'PIDS[i]'; done
    PIDS=("${PIDS[@]}")
}
# Median, lowest and highest of the numbers given.
stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f %.2f %.2f", m, v[1], v[NR]}'; }

echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

# --- 1. run times -----------------------------------------------------------
if [[ $parts == *" runs "* ]]; then
display 3840x2160
(cd "$WORK" && "$BENCH" runs --sizes 1920x1080,3840x2160 --runs 200 2>/dev/null) \
    || die "lumivex-capture-bench runs failed"
fi

# --- 2. CPU share, Delay 40, 1920x1080, hidden ------------------------------
if [[ $parts == *" cpu "* ]]; then
declare -A share
for path in shm old; do
    display 1920x1080
    strip lvxbench$$
    settings 40 "lvxbench$$"
    if [ "$path" = shm ]; then start "$LUMIVEX"; else start "$BENCH" oldpath; fi
    wait_for 20 frames_at_least "lvxbench$$" 25 || die "no frames from the $path path"
    sleep 2
    fps_before=$(frames "lvxbench$$")
    out=$("$CPU_SHARE" 10 "$PROGRAM_PID" "$XVFB_PID")
    fps=$(( ($(frames "lvxbench$$") - fps_before) / 10 ))
    share[$path]="$(echo "$out" | awk -v p="$PROGRAM_PID" -v x="$XVFB_PID" -v f="$fps" \
        '$1 == p {a = $2} $1 == x {b = $2} $1 == "total" {t = $2}
         END {printf "%6.1f %% %9.1f %% %9.1f %% %6d", a, b, t, f}')"
    share[${path}_total]=$(echo "$out" | awk '$1 == "total" {print $2}')
done
echo
echo "CPU share of a 10-second run, 1920x1080, Delay 40, 14 edge zones, window hidden"
echo "(percent of one core, user + system time; frames/s counted at the strip)"
printf '  %-44s %8s %11s %11s %6s\n' "" program "X server" total "fps"
printf '  %-44s %s\n' "shared memory (the program)" "${share[shm]}"
printf '  %-44s %s\n' "toolkit grab, zones scaled to 1x1 (old way)" "${share[old]}"
awk -v a="${share[shm_total]}" -v b="${share[old_total]}" \
    'BEGIN { printf "  ratio shared memory / old way: %.3f\n", (b > 0 ? a / b : 0) }'
fi

# --- 3. rate at 3840x2160, Delay 40 -----------------------------------------
if [[ $parts == *" rate "* ]]; then
display 3840x2160
strip lvxbench$$
settings 40 "lvxbench$$"
start "$LUMIVEX"
wait_for 20 frames_at_least "lvxbench$$" 25 || die "no frames at 3840x2160"
sleep 2
hidden=$(rate "lvxbench$$" 10)
show_window || die "could not show the window"
sleep 2
shown=$(rate "lvxbench$$" 10)
echo
echo "Rate of the real program at 3840x2160, Delay 40, 14 edge zones (frames/s at the strip)"
echo "  window hidden: $hidden Hz   window shown: $shown Hz"
fi

# --- 4. resident memory, Delay 1, 1920x1080, hidden -------------------------
if [[ $parts == *" memory "* ]]; then
display 1920x1080
strip lvxbench$$
settings 1 "lvxbench$$"
start "$LUMIVEX"
wait_for 20 frames_at_least "lvxbench$$" 1 || die "no frames for the memory run"
rss_start=$(rss_kib "$PROGRAM_PID")
wait_for 60 frames_at_least "lvxbench$$" 100 || die "fewer than 100 frames"
rss_100=$(rss_kib "$PROGRAM_PID")
wait_for 600 frames_at_least "lvxbench$$" 10000 || die "fewer than 10000 frames"
rss_10000=$(rss_kib "$PROGRAM_PID")
echo
echo "Resident memory of the real program (VmRSS), Delay 1, 1920x1080, window hidden"
echo "  at the first frame: $rss_start KiB   after 100 frames: $rss_100 KiB" \
    "  after 10000 frames: $rss_10000 KiB   (difference $((rss_10000 - rss_100)) KiB)"
fi
# --- 5. capturing only what was drawn: three screens, two paths -----------
if [[ $parts == *" changes "* ]]; then
repeats=${LUMIVEX_BENCH_REPEATS:-5}
declare -A results
for screen in still centre full; do
    display 1920x1080
    case $screen in
        centre) area=640x360+640+360 ;;
        full) area=1920x1080+0+0 ;;
        *) area= ;;
    esac
    if [ -n "$area" ]; then
        "$ANIMATE" "$area" 60 >"$WORK/animate.log" 2>&1 &
        PIDS+=($!)
        wait_for 10 grep -q ready "$WORK/animate.log" || die "the animation did not start"
    fi
    strip lvxbench$$
    declare -A totals=() programs=() servers=() rates=()
    for ((r = 0; r < repeats; r++)); do
        for path in changes everyrun floor; do
            case $path in
                changes) settings 40 "lvxbench$$"; start "$LUMIVEX" ;;
                everyrun) settings 40 "lvxbench$$"; start "$BENCH" everyrun ;;
                floor) settings 40 "lvxbench$$" 1; start "$LUMIVEX" ;;
            esac
            f0=$(frames "lvxbench$$")
            wait_for 30 frames_at_least "lvxbench$$" $((f0 + 25)) || die "no frames on the $screen screen ($path)"
            sleep 2
            f1=$(frames "lvxbench$$"); t0=$(date +%s.%N)
            out=$("$CPU_SHARE" 10 "$PROGRAM_PID" "$XVFB_PID")
            f2=$(frames "lvxbench$$"); t1=$(date +%s.%N)
            stop_program
            totals[$path]+="$(echo "$out" | awk '$1 == "total" {print $2}') "
            programs[$path]+="$(echo "$out" | awk -v p="$PROGRAM_PID" '$1 == p {print $2}') "
            servers[$path]+="$(echo "$out" | awk -v x="$XVFB_PID" '$1 == x {print $2}') "
            rates[$path]+="$(awk -v a="$f1" -v b="$f2" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", (b - a) / (t1 - t0) }') "
        done
    done
    for path in changes everyrun floor; do
        # shellcheck disable=SC2086
        results[$screen,$path]="$(stats ${totals[$path]}) $(stats ${programs[$path]} | cut -d' ' -f1) $(stats ${servers[$path]} | cut -d' ' -f1) $(stats ${rates[$path]} | cut -d' ' -f1)"
        results[$screen,$path,all]="${totals[$path]}"
    done
done
echo
echo "Capturing only what was drawn: CPU share of 10-second runs, 1920x1080, Delay 40,"
echo "14 edge zones, window hidden, program + X server, percent of one core;"
echo "medians of $repeats runs per path, alternating, with the lowest and highest"
printf '  %-8s %-22s %8s %15s %9s %9s %6s\n' screen path total "(low - high)" program "X server" fps
for screen in still centre full; do
    for path in changes everyrun floor; do
        read -r med lo hi prog xs fps <<<"${results[$screen,$path]}"
        case $path in
            changes) label="only what was drawn" ;;
            everyrun) label="every zone every run" ;;
            floor) label="floor (Backlight mode)" ;;
        esac
        printf '  %-8s %-22s %7.2f%% %6.2f - %6.2f %8.2f%% %8.2f%% %6.1f\n' "$screen" "$label" "$med" "$lo" "$hi" "$prog" "$xs" "$fps"
    done
    a=$(echo "${results[$screen,changes]}" | cut -d' ' -f1)
    b=$(echo "${results[$screen,everyrun]}" | cut -d' ' -f1)
    f=$(echo "${results[$screen,floor]}" | cut -d' ' -f1)
    awk -v s="$screen" -v a="$a" -v b="$b" -v f="$f" \
        'BEGIN { printf "  %-8s only what was drawn / every zone every run: %.3f; above the floor: %.3f\n", s,
                 (b > 0 ? a / b : 0), (b - f > 0 ? (a - f) / (b - f) : 0) }'
    echo "           runs: ${results[$screen,changes,all]}/ ${results[$screen,everyrun,all]}/ ${results[$screen,floor,all]}"
done
fi

# --- 6. the window open on a still desktop ---------------------------------
if [[ $parts == *" shown "* ]]; then
repeats=${LUMIVEX_BENCH_REPEATS:-5}
display 1920x1080
strip lvxbench$$
declare -A totals=() programs=() servers=() rates=()
for ((r = 0; r < repeats; r++)); do
    for path in program toolkit hidden; do
        settings 40 "lvxbench$$"
        if [ "$path" = toolkit ]; then start "$BENCH" oldpath; else start "$LUMIVEX"; fi
        f0=$(frames "lvxbench$$")
        wait_for 30 frames_at_least "lvxbench$$" $((f0 + 25)) || die "no frames ($path)"
        if [ "$path" != hidden ]; then
            show_window || die "could not open the window ($path)"
        fi
        sleep 2
        f1=$(frames "lvxbench$$"); t0=$(date +%s.%N)
        out=$("$CPU_SHARE" 10 "$PROGRAM_PID" "$XVFB_PID")
        f2=$(frames "lvxbench$$"); t1=$(date +%s.%N)
        if [ "$path" != hidden ] && ! xdotool search --onlyvisible --name '^Lumivex$' >/dev/null 2>&1; then
            die "the window closed during the run ($path)"
        fi
        stop_program
        totals[$path]+="$(echo "$out" | awk '$1 == "total" {print $2}') "
        programs[$path]+="$(echo "$out" | awk -v p="$PROGRAM_PID" '$1 == p {print $2}') "
        servers[$path]+="$(echo "$out" | awk -v x="$XVFB_PID" '$1 == x {print $2}') "
        rates[$path]+="$(awk -v a="$f1" -v b="$f2" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", (b - a) / (t1 - t0) }') "
    done
done
echo
echo "The window open on its Main tab: CPU share of 10-second runs, 1920x1080, Delay 40,"
echo "14 edge zones, still desktop, program + X server, percent of one core; medians of"
echo "$repeats runs per path, alternating, with the lowest and highest"
printf '  %-40s %8s %15s %9s %9s %6s %15s\n' path total "(low - high)" program "X server" fps "(low - high)"
for path in program toolkit hidden; do
    case $path in
        program) label="the program, window open" ;;
        toolkit) label="toolkit grab every run, window open" ;;
        hidden) label="the program, window hidden" ;;
    esac
    # shellcheck disable=SC2086
    read -r med lo hi <<<"$(stats ${totals[$path]})"
    # shellcheck disable=SC2086
    read -r fmed flo fhi <<<"$(stats ${rates[$path]})"
    # shellcheck disable=SC2086
    printf '  %-40s %7.2f%% %6.2f - %6.2f %8.2f%% %8.2f%% %6.1f %6.1f - %6.1f\n' "$label" "$med" "$lo" "$hi" \
        "$(stats ${programs[$path]} | cut -d' ' -f1)" "$(stats ${servers[$path]} | cut -d' ' -f1)" "$fmed" "$flo" "$fhi"
    eval "med_$path=$med"
done
# shellcheck disable=SC2154
awk -v a="$med_program" -v b="$med_toolkit" \
    'BEGIN { printf "  window open, program / toolkit grab: %.3f (target at most 0.15)\n", (b > 0 ? a / b : 0) }'
echo "  runs: ${totals[program]}/ ${totals[toolkit]}/ ${totals[hidden]}"
echo "  frames/s: ${rates[program]}/ ${rates[toolkit]}/ ${rates[hidden]}"
fi

# --- 9. the window open on a moving screen, and with its areas shown -------
# open_scene SCENE: the real program with its window open on the Main tab
# beside the same program hidden, alternating, in one scene: "moving" (the
# whole screen redrawn 25 times a second) or "areas" (a still screen with
# "View area on preview" ticked).
open_scene() {
    local scene=$1 repeats=${LUMIVEX_BENCH_REPEATS:-5} r path
    display 1920x1080
    if [ "$scene" = moving ]; then
        "$ANIMATE" 1920x1080+0+0 25 >"$WORK/animate.log" 2>&1 &
        PIDS+=($!)
        wait_for 10 grep -q ready "$WORK/animate.log" || die "the animation did not start"
        # The tray above the animation, so that its menu opens the window.
        for t in $(xdotool search --class trayer); do xdotool windowraise "$t"; done
    fi
    strip lvxbench$$
    for ((r = 0; r < repeats; r++)); do
        for path in open hidden; do
            settings 40 "lvxbench$$"
            [ "$scene" = areas ] && echo "ViewZoneOnPreview=true" >>"$WORK/settings.ini"
            start "$LUMIVEX"
            f0=$(frames "lvxbench$$")
            wait_for 30 frames_at_least "lvxbench$$" $((f0 + 25)) || die "no frames ($scene, $path)"
            if [ "$path" = open ]; then
                show_window || die "could not open the window ($scene)"
            fi
            sleep 2
            f1=$(frames "lvxbench$$"); t0=$(date +%s.%N)
            out=$("$CPU_SHARE" 10 "$PROGRAM_PID" "$XVFB_PID")
            f2=$(frames "lvxbench$$"); t1=$(date +%s.%N)
            if [ "$path" = open ] && ! xdotool search --onlyvisible --name '^Lumivex$' >/dev/null 2>&1; then
                die "the window closed during the run ($scene)"
            fi
            stop_program
            totals[$scene,$path]+="$(echo "$out" | awk '$1 == "total" {print $2}') "
            programs[$scene,$path]+="$(echo "$out" | awk -v p="$PROGRAM_PID" '$1 == p {print $2}') "
            servers[$scene,$path]+="$(echo "$out" | awk -v x="$XVFB_PID" '$1 == x {print $2}') "
            rates[$scene,$path]+="$(awk -v a="$f1" -v b="$f2" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", (b - a) / (t1 - t0) }') "
        done
    done
}
if [[ $parts == *" open "* ]]; then
    declare -A totals=() programs=() servers=() rates=()
    for scene in moving areas; do open_scene "$scene"; done
    echo
    echo "The window open on its Main tab beside it hidden: CPU share of 10-second runs,"
    echo "1920x1080, Delay 40, 14 edge zones, program + X server, percent of one core;"
    echo "medians of ${LUMIVEX_BENCH_REPEATS:-5} runs per path, alternating, with the lowest and highest;"
    echo "moving: the whole screen redrawn 25 times a second; areas: a still screen"
    echo "with \"View area on preview\" ticked"
    printf '  %-7s %-7s %8s %15s %9s %9s %7s %15s\n' scene window total "(low - high)" program "X server" fps "(low - high)"
    for scene in moving areas; do
        for path in open hidden; do
            # shellcheck disable=SC2086
            read -r med lo hi <<<"$(stats ${totals[$scene,$path]})"
            # shellcheck disable=SC2086
            read -r fmed flo fhi <<<"$(stats ${rates[$scene,$path]})"
            # shellcheck disable=SC2086
            printf '  %-7s %-7s %7.2f%% %6.2f - %6.2f %8.2f%% %8.2f%% %7.2f %6.2f - %6.2f\n' "$scene" "$path" \
                "$med" "$lo" "$hi" "$(stats ${programs[$scene,$path]} | cut -d' ' -f1)" \
                "$(stats ${servers[$scene,$path]} | cut -d' ' -f1)" "$fmed" "$flo" "$fhi"
            eval "med_${path}=$med; fps_${path}=$fmed"
        done
        # shellcheck disable=SC2154
        awk -v s="$scene" -v a="$med_open" -v b="$med_hidden" -v f="$fps_open" \
            'BEGIN { printf "  %-7s open / hidden: %.2f (target at most 3); strip %.2f frames/s open (target at least 24.5)\n",
                     s, (b > 0 ? a / b : 0), f }'
        echo "          runs: ${totals[$scene,open]}/ ${totals[$scene,hidden]}"
        echo "          frames/s: ${rates[$scene,open]}/ ${rates[$scene,hidden]}"
    done
fi

# --- 7 and 8: two settings of the real program side by side ---------------
# side_by_side TITLE PATH_A PATH_B: each path is a function that writes
# settings.ini and sets FRAME_BYTES; alternating runs on a still and a
# centre-busy screen.
side_by_side() {
    local title=$1 a=$2 b=$3 repeats=${LUMIVEX_BENCH_REPEATS:-5} screen path r
    declare -A totals=() rates=()
    for screen in still centre; do
        display 1920x1080
        if [ "$screen" = centre ]; then
            "$ANIMATE" 640x360+640+360 60 >"$WORK/animate.log" 2>&1 &
            PIDS+=($!)
            wait_for 10 grep -q ready "$WORK/animate.log" || die "the animation did not start"
        fi
        strip lvxbench$$
        for ((r = 0; r < repeats; r++)); do
            for path in "$a" "$b"; do
                "$path" "lvxbench$$"
                start "$LUMIVEX"
                local b0 b1 b2 t0 t1 out
                b0=$(stat -c %s "$WORK/lvxbench$$.raw" 2>/dev/null || echo 0)
                wait_for 30 bash -c "[ \$(stat -c %s '$WORK/lvxbench$$.raw') -ge $((b0 + 25 * FRAME_BYTES)) ]" \
                    || die "no frames on the $screen screen ($path)"
                sleep 2
                b1=$(stat -c %s "$WORK/lvxbench$$.raw"); t0=$(date +%s.%N)
                out=$("$CPU_SHARE" 10 "$PROGRAM_PID" "$XVFB_PID")
                b2=$(stat -c %s "$WORK/lvxbench$$.raw"); t1=$(date +%s.%N)
                stop_program
                totals[$screen,$path]+="$(echo "$out" | awk '$1 == "total" {print $2}') "
                rates[$screen,$path]+="$(awk -v a="$b1" -v b="$b2" -v t0="$t0" -v t1="$t1" -v n="$FRAME_BYTES" \
                    'BEGIN { printf "%.1f", (b - a) / n / (t1 - t0) }') "
            done
        done
    done
    echo
    echo "$title: CPU share of 10-second runs, 1920x1080, Delay 40, window hidden,"
    echo "program + X server, percent of one core; medians of $repeats runs per path,"
    echo "alternating, with the lowest and highest"
    printf '  %-8s %-28s %8s %15s %6s\n' screen path total "(low - high)" fps
    for screen in still centre; do
        for path in "$a" "$b"; do
            # shellcheck disable=SC2086
            read -r med lo hi <<<"$(stats ${totals[$screen,$path]})"
            # shellcheck disable=SC2086
            printf '  %-8s %-28s %7.2f%% %6.2f - %6.2f %6.1f\n' "$screen" "$path" "$med" "$lo" "$hi" \
                "$(stats ${rates[$screen,$path]} | cut -d' ' -f1)"
        done
        # shellcheck disable=SC2086
        awk -v s="$screen" -v x="$(stats ${totals[$screen,$b]} | cut -d' ' -f1)" \
            -v y="$(stats ${totals[$screen,$a]} | cut -d' ' -f1)" -v b="$b" -v a="$a" \
            'BEGIN { printf "  %-8s %s / %s: %.3f\n", s, b, a, (y > 0 ? x / y : 0) }'
        echo "           runs: ${totals[$screen,$a]}/ ${totals[$screen,$b]}"
    done
}

zones_14() { settings 40 "$1"; FRAME_BYTES=43; }
leds_300() {
    settings 40 "$1"
    printf '%s\n' LedLayout=edges LedsTop=100 LedsRight=50 LedsBottom=100 LedsLeft=50 LedDepth=5 \
        >>"$WORK/settings.ini"
    FRAME_BYTES=901
}
zones_tuned() {
    settings 40 "$1"
    printf '%s\n' BlackBars=true Smoothing=600 >>"$WORK/settings.ini"
    FRAME_BYTES=43
}

if [[ $parts == *" leds "* ]]; then
    side_by_side "300 LEDs along the edges beside 14 edge zones" zones_14 leds_300
fi
if [[ $parts == *" tuning "* ]]; then
    side_by_side "Black bars and smoothing on beside both off" zones_14 zones_tuned
fi

echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
