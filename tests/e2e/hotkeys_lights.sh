#!/usr/bin/env bash
# The on/off hot key switches the lights from outside the program while its
# window is hidden, also with NumLock and CapsLock on: frames start on the
# strip and, at the next press, stop.
. "$(dirname "$0")/lib.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 3
e2e_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
[ -z "$(e2e_main_window)" ] || fail "the window was shown although Channels is set"
raw="$WORK/$port.raw"
size() { stat -c %s "$raw"; }
locks() { xset q | grep -o "$1 Lock: *o[nf]*" | awk '{print $3}'; }

# ctrl+alt+f: frames flow; ctrl+alt+f again: they stop, none cut short, the
# strip left dark.
on_and_off() {
    local start stopped
    start=$(size)
    xdotool key ctrl+alt+f
    e2e_wait 10 bash -c "[ \$(stat -c %s '$raw') -ge $((start + 40)) ]" \
        || fail "no frames after ctrl+alt+f ($1)"
    xdotool key ctrl+alt+f
    e2e_lights_out "$port" || fail "the port stays open after the second ctrl+alt+f ($1)"
    stopped=$(size)
    sleep 1
    [ "$(size)" = "$stopped" ] || fail "frames still arrive after the second ctrl+alt+f ($1)"
    [ $((stopped % 4)) = 0 ] || fail "a frame was cut short ($1)"
    # The pending run's frame, then one dark frame (DarkWhenOff is on by default).
    tail -c 8 "$raw" | od -An -tu1 | tr -s ' ' | grep -qx ' 255 168 168 168 255 0 0 0' \
        || fail "the last frames are not a backlight frame and a dark one ($1)"
}

sleep 1
[ "$(size)" = 0 ] || fail "frames before any key was pressed"
on_and_off "no lock keys"

xdotool key Num_Lock
[ "$(locks Num)" = on ] || fail "NumLock did not come on"
on_and_off "NumLock on"

xdotool key Caps_Lock
[ "$(locks Caps)" = on ] || fail "CapsLock did not come on"
on_and_off "NumLock and CapsLock on"

xdotool key Num_Lock
on_and_off "CapsLock on"
xdotool key Caps_Lock

# The keys never wrote anything, and never showed the window.
[ "$(grep -c . "$WORK/settings.ini")" = 6 ] || fail "settings.ini changed"
[ -z "$(e2e_main_window)" ] || fail "a hot key showed the window"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
