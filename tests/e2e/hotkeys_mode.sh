#!/usr/bin/env bash
# The mode hot key cycles the mode from outside the program and writes
# WorkMode (with the colour values) to settings.ini at once.
. "$(dirname "$0")/lib.sh"

e2e_xvfb 1024x768
e2e_tray
e2e_settings "ComPort=$(e2e_port_name)" "Channels=24" "WorkMode=0" "Brightness=77"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
ini="$WORK/settings.ini"

for mode in 1 2 0 1; do
    xdotool key ctrl+alt+m
    e2e_wait 5 grep -qx "WorkMode=$mode" "$ini" || fail "WorkMode is not $mode after ctrl+alt+m"
done
grep -qx "Brightness=77" "$ini" || fail "the colour values were not written with the mode"
grep -qx "Threshold=0" "$ini" || fail "the colour values were not written with the mode"
grep -q "^Channels=24$" "$ini" || fail "Channels was lost"
grep -q "^Delay=" "$ini" && fail "the mode key wrote a key of the Advanced tab"

# also with NumLock on
xdotool key Num_Lock
xdotool key ctrl+alt+m
e2e_wait 5 grep -qx "WorkMode=2" "$ini" || fail "ctrl+alt+m did nothing with NumLock on"
xdotool key Num_Lock
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
