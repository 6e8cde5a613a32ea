# The X11 benchmark scripts' common set-up, sourced with BENCH_NAME set: a
# work folder with a runtime folder of its own, the processes started (PIDS,
# newest last) and the /dev links made (LINKS), all stopped at exit; a
# display with a tray host (display) and virtual strips (strip, with STRIP
# naming lumivex-strip).
WORK=$(mktemp -d "/tmp/lumivex-${BENCH_NAME//_/-}.XXXXXX")
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
PIDS=()
LINKS=()

stop_all() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do wait "${PIDS[i]}" 2>/dev/null; done
    PIDS=()
    for l in "${LINKS[@]}"; do rm -f "$l"; done
    LINKS=()
}
trap 'stop_all; rm -rf "$WORK"' EXIT

die() { echo "$BENCH_NAME: $*" >&2; exit 1; }

wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

# A fresh display of SIZE (WxH) with a tray host; sets DISPLAY and XVFB_PID.
display() {
    stop_all
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$1x24" 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    PIDS+=($XVFB_PID)
    wait_for 20 test -s "$WORK/display" || die "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    wait_for 10 xdpyinfo || die "display $DISPLAY does not answer"
    # Something on the screen besides black.
    xsetroot -solid '#c86432'
    trayer --edge top --align right --widthtype pixel --width 200 --height 32 \
        --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 xdotool search --class trayer || die "trayer did not start"
}

# A strip linked as /dev/NAME, its bytes in $WORK/NAME.raw.
strip() {
    rm -f "$WORK/$1.raw"
    "$STRIP" --link "/dev/$1" --channels 42 --raw "$WORK/$1.raw" >/dev/null 2>&1 &
    PIDS+=($!)
    LINKS+=("/dev/$1")
    wait_for 10 test -L "/dev/$1" || die "strip /dev/$1 did not appear"
}
