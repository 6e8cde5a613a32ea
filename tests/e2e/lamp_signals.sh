#!/usr/bin/env bash
# Ended from outside while the lights are on: SIGTERM, SIGINT and SIGHUP end
# the program as "&Quit" does. The strip's last frame is one dark frame, the
# exit code is 0, and a setting changed on the bus just before the signal is
# in settings.ini afterwards. For the serial line and for WLED datagrams to a
# receiver of the test's own on loopback.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"

e2e_xvfb 1024x768
e2e_tray
e2e_session_bus

# Two LEDs (Channels=6) in Backlight mode: every lit frame is the same.
LIT_SERIAL="255 168 168 168 168 168 168"
DARK_SERIAL="255 0 0 0 0 0 0"
LIT_WLED=0202a8a8a8a8a8a8  # DRGB with the default 2 s timeout, as hex
DARK_WLED=0202000000000000

frames() {
    if [ "$output" = wled ]; then cat "$WORK/wled.txt"; else lamp_frames "$raw" 7; fi
}

smoothing_set() { # VALUE
    dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \
        org.freedesktop.DBus.Properties.Set string:io.github.lumivex.Lumivex string:Smoothing variant:int32:"$1" \
        >/dev/null
}

case_no=0
run_case() { # OUTPUT SIGNAL
    output=$1
    local sig=$2 what="$1, SIG$2" settings=("Channels=6" "StartMode=3" "WorkMode=1" "Delay=40" "onLumivex=true"
        "Output=$1" "DarkWhenOff=true" "Smoothing=0")
    case_no=$((case_no + 1))
    if [ "$output" = wled ]; then
        LIT=$LIT_WLED DARK=$DARK_WLED
        rm -f "$WORK/wled.txt" "$WORK/wled.port"
        /usr/bin/python3 "$(dirname "$0")/udp_sink.py" "$WORK/wled.port" "$WORK/wled.txt" >"$WORK/wled.log" 2>&1 &
        E2E_PIDS+=($!)
        local sink=$!
        e2e_wait 10 test -s "$WORK/wled.port" || fail "$what: the receiver did not start"
        settings+=("OutputHost=127.0.0.1" "OutputPort=$(cat "$WORK/wled.port")")
        grown() { [ "$(grep -c . "$WORK/wled.txt" 2>/dev/null)" -ge 5 ]; }
        still() { lamp_still "$WORK/wled.txt"; }
    else
        LIT=$LIT_SERIAL DARK=$DARK_SERIAL
        port=ttyLvxS$case_no$$
        e2e_strip "$port" 6
        raw=$WORK/$port.raw
        settings+=("ComPort=$port")
        grown() { lamp_grown "$raw" 7 0 5; }
        still() { lamp_still "$raw"; }
    fi
    e2e_settings "${settings[@]}"
    e2e_start
    e2e_wait 30 grown || fail "$what: no frames with the lights on"
    e2e_wait 15 lamp_state_is on || fail "$what: the bus interface does not say on"

    local value=$((300 + case_no))
    smoothing_set "$value" || fail "$what: Smoothing could not be set on the bus"
    kill -"$sig" "$LUMIVEX_PID"
    e2e_wait 20 bash -c "! kill -0 $LUMIVEX_PID" || fail "$what: the program did not end"
    wait "$LUMIVEX_PID"; local rc=$?
    [ "$rc" = 0 ] || fail "$what: exit code $rc, expected 0"
    still || fail "$what: frames keep coming after the end"

    # From the first lit frame on (switching on may start from black).
    local all
    all=$(frames | sed -n "/^$LIT\$/,\$p")
    [ "$(printf '%s\n' "$all" | tail -n 1)" = "$DARK" ] \
        || fail "$what: the last frame is not dark: $(printf '%s\n' "$all" | tail -n 3 | tr '\n' '|')"
    [ "$(printf '%s\n' "$all" | grep -c -x "$DARK")" = 1 ] || fail "$what: not one dark frame"
    [ "$(printf '%s\n' "$all" | grep -c -x "$LIT")" = "$(($(printf '%s\n' "$all" | grep -c .) - 1))" ] \
        || fail "$what: frames of another kind"
    grep -qx "Smoothing=$value" "$WORK/settings.ini" || fail "$what: Smoothing=$value set before the signal is not stored"
    grep -q "Quit on signal SIG$sig" "$WORK/lumivex.log" || fail "$what: no debug line on the signal"
    [ "$output" = wled ] && kill "$sink"
    echo "$what: ok"
}

for output in serial wled; do
    for sig in TERM INT HUP; do
        run_case "$output" "$sig"
    done
done
echo PASS
