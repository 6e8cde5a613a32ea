#!/usr/bin/env bash
# Dark when off: switched off from the tray (a double-click on its icon), the
# run still pending sends its frame, then one frame with every LED black in
# the output's own format follows and nothing after it; "&Quit" while the
# lights are on does the same before the program ends. For the serial line,
# Adalight on the same line, and WLED datagrams to a receiver on loopback.
# With DarkWhenOff=false nothing follows the pending run's frame, as before.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"

e2e_xvfb 1024x768
e2e_tray

# Two LEDs (Channels=6) in Backlight mode: every lit frame is the same.
LIT_SERIAL="255 168 168 168 168 168 168"
DARK_SERIAL="255 0 0 0 0 0 0"
LIT_ADALIGHT="65 100 97 0 1 84 168 168 168 168 168 168"
DARK_ADALIGHT="65 100 97 0 1 84 0 0 0 0 0 0"
LIT_WLED="2 2 168 168 168 168 168 168"  # DRGB, the default 2 s timeout
DARK_WLED="2 2 0 0 0 0 0 0"

# The frames received in this case after the first SKIP, one a line.
case_frames() {
    if [ "$output" = wled ]; then
        cat "$WORK/wled.txt"
    else
        lamp_frames "$raw" "$size"
    fi | tail -n +"$(($1 + 1))"
}

# The frames after the first SKIP end in the pending run's lit frame, then
# (with dark) one dark frame; every frame before is lit.
#   check_ending WHAT SKIP
check_ending() {
    local what=$1 frames lit dark
    frames=$(case_frames "$2")
    lit=$(printf '%s\n' "$frames" | grep -c -x "$LIT")
    dark=$(printf '%s\n' "$frames" | grep -c -x "$DARK")
    [ "$lit" -ge 3 ] || fail "$output: too few lit frames before $what ($lit)"
    if [ "$expect_dark" = 1 ]; then
        [ "$(printf '%s\n' "$frames" | tail -n 2)" = "$LIT"$'\n'"$DARK" ] \
            || fail "$output: not a lit frame and then a dark one at $what: $(printf '%s\n' "$frames" | tail -n 3 | tr '\n' '|')"
        [ "$dark" = 1 ] || fail "$output: $dark dark frames after $what, not one"
        [ "$((lit + 1))" = "$(printf '%s\n' "$frames" | grep -c .)" ] || fail "$output: frames of another kind at $what"
    else
        [ "$dark" = 0 ] || fail "$output: a dark frame at $what although DarkWhenOff=false"
        [ "$lit" = "$(printf '%s\n' "$frames" | grep -c .)" ] || fail "$output: frames of another kind at $what"
    fi
    [ "$output" = wled ] || [ $(($(stat -c %s "$raw") % size)) = 0 ] || fail "$output: a frame was cut short at $what"
}

# Waits until nothing more arrives: the port closed (serial lines) or no
# datagram for a second (WLED).
settled() {
    if [ "$output" = wled ]; then
        lamp_still "$WORK/wled.txt"
    else
        e2e_lights_out "$port"
    fi
}

received() {
    if [ "$output" = wled ]; then
        grep -c . "$WORK/wled.txt"
    else
        lamp_frame_count "$raw" "$size"
    fi
}

# run_case OUTPUT DARKWHENOFF
run_case() {
    output=$1
    expect_dark=$([ "$2" = true ] && echo 1 || echo 0)
    local settings=("Channels=6" "StartMode=3" "WorkMode=1" "Delay=40" "Output=$output" "DarkWhenOff=$2")
    case $output in
    serial) LIT=$LIT_SERIAL DARK=$DARK_SERIAL size=7 ;;
    adalight) LIT=$LIT_ADALIGHT DARK=$DARK_ADALIGHT size=12 ;;
    wled) LIT=$LIT_WLED DARK=$DARK_WLED ;;
    esac
    if [ "$output" = wled ]; then
        # A receiver of the test's own on loopback: every datagram, as bytes, one a line.
        rm -f "$WORK/wled.txt" "$WORK/wled.port"
        /usr/bin/python3 - "$WORK/wled.port" "$WORK/wled.txt" >"$WORK/wled.log" 2>&1 <<'PY' &
import os, socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
with open(sys.argv[2], "a") as out:
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(s.getsockname()[1]))
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    while True:
        data = s.recv(65536)
        out.write(" ".join(str(b) for b in data) + "\n")
        out.flush()
PY
        E2E_PIDS+=($!)
        e2e_wait 10 test -s "$WORK/wled.port" || fail "the receiver did not start"
        : >"$WORK/wled.txt"
        settings+=("OutputHost=127.0.0.1" "OutputPort=$(cat "$WORK/wled.port")")
    else
        port=ttyLvx$1$2$$
        e2e_strip "$port" 6
        raw=$WORK/$port.raw
        settings+=("ComPort=$port")
    fi
    e2e_settings "${settings[@]}"
    e2e_start
    e2e_wait 15 e2e_tray_icon || fail "$output: the tray icon did not embed"
    sleep 0.5
    [ "$(received)" = 0 ] || fail "$output: frames before switching on"

    # on and off from the tray
    lamp_toggle
    local start
    for start in $(seq 150); do [ "$(received)" -ge 5 ] && break; sleep 0.1; done
    [ "$(received)" -ge 5 ] || fail "$output: no frames after switching on"
    lamp_toggle
    settled || fail "$output: the lights did not go out after switching off"
    sleep 1
    check_ending "switching off" 0
    local before
    before=$(received)

    # "&Quit" while on
    lamp_toggle
    for start in $(seq 150); do [ "$(received)" -ge $((before + 5)) ] && break; sleep 0.1; done
    [ "$(received)" -ge $((before + 5)) ] || fail "$output: no frames after switching on again"
    e2e_quit_from_tray; rc=$?
    [ "$rc" = 0 ] || fail "$output: exit code $rc after &Quit"
    if [ "$output" = wled ]; then lamp_still "$WORK/wled.txt"; else lamp_still "$raw"; fi
    check_ending "&Quit" "$before"
    echo "$output DarkWhenOff=$2: ok"
}

run_case serial true
run_case adalight true
run_case wled true
run_case serial false
run_case wled false
echo PASS
