#!/usr/bin/env bash
# The device link of the real program against the virtual strip: switched on
# from the tray, the reports on stderr and the frames on the line; the strip
# pulled away while the lights are on; switched on again from the tray menu.
. "$(dirname "$0")/lib.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 25
# Without Reconnect the lights stay off once the strip is gone, until switched
# on by hand (the coming back by itself is lamp_reconnect.sh's).
e2e_settings "Channels=25" "ComPort=$port" "WorkMode=1" "Delay=40" "onLumivex=false" \
    "BaudRate=115.200" "DataBits=8 bits" "StopBits=1 bit" "Parity=None" "FlowControl=X-On/X-Off" \
    "Reconnect=false"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
icon=$(e2e_tray_icon)
log=$WORK/lumivex.log

# The port dump at start names the strip's port.
# (Other tests' ports may be listed as well.)
grep -F " ===> All devices:  (" "$log" | grep -qF "\"$port\"" || fail "the strip's port is not in the port dump"
grep -A 16 -F " <<< info about:  \"$port\"  >>> " "$log" >"$WORK/info.txt"
grep -qxF -e "-> systemPath   :  \"/dev/$port\" " "$WORK/info.txt" || fail "no systemPath line for the strip"
grep -qxF -e "-> is exists    :  true " "$WORK/info.txt" || fail "the strip's port does not exist"
grep -qxF -e "-> is busy      :  false " "$WORK/info.txt" || fail "the strip's port is busy before opening"

# --- a double-click on the tray icon switches the lights on
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait 10 grep -q '^= New parameters = $' "$log" || fail "the port was not opened"
cat >"$WORK/expected.txt" <<END
Serial device  "$port"  open in  OpenMode( "WriteOnly" ) 
= Default parameters = 
Device name            :  "$port" 
Baud rate              :  "9600 baud" 
Data bits              :  "8 bit" 
Parity                 :  "None" 
Stop bits              :  "1" 
Flow                   :  "Disable" 
Char timeout, msec     :  0 
= New parameters = 
Device name            :  "$port" 
Baud rate              :  "115200 baud" 
Data bits              :  "8 bit" 
Parity                 :  "None" 
Stop bits              :  "1" 
Flow                   :  "Xon/Xoff" 
Char timeout, msec     :  0 
END
grep -A 16 -F "Serial device  \"$port\"  open in " "$log" >"$WORK/reports.txt"
diff -u "$WORK/expected.txt" "$WORK/reports.txt" >&2 || fail "the reports differ"

# Frames of 28 bytes (25 channels: nine triplets), each starting with 0xFF.
raw=$WORK/$port.raw
e2e_wait 10 bash -c "[ \$(stat -c %s '$raw') -ge $((28 * 10)) ]" || fail "frames do not arrive"
od -An -tu1 -v -w28 "$raw" | awk 'NF { n++; if ($1 != 255 || (NF != 28 && !last)) bad++ } END { exit !(n >= 10 && bad == 0) }' \
    || fail "the frames are not 28 bytes led by 0xFF"

# --- the strip is pulled away while the lights are on
e2e_strip_stop "$port"
e2e_wait 3 grep -q "^Serial device  \"$port\" lost, port closed: " "$log" || fail "the lost device was not noticed"
ticks() { awk '{print $14 + $15}' "/proc/$LUMIVEX_PID/stat"; }
before=$(ticks)
sleep 2
after=$(ticks)
# Left open, the port would report its error without end and burn a whole core (200 ticks in 2 s).
[ $((after - before)) -lt 50 ] || fail "the program keeps busy after losing the device: $((after - before)) ticks in 2 s"
[ "$(grep -c 'lost, port closed' "$log")" = 1 ] || fail "the loss was reported more than once"

# --- the strip comes back, this time on a terminal so that it draws the frames
script -qfec "'$LUMIVEX_STRIP' --link /dev/$port --channels 25 --raw '$WORK/again.raw'" "$WORK/strip.tty" \
    >/dev/null 2>&1 </dev/null &
E2E_PIDS+=($!)
e2e_wait 10 test -L "/dev/$port" || fail "the strip did not come back"
sleep 1.5
# The lights are off after the loss: nothing is written until they are switched on.
[ ! -s "$WORK/again.raw" ] || fail "frames were written after the loss"

# "On lumivex" is offered again: the first entry of the tray menu.
e2e_tray_menu
xdotool key Down Return
e2e_wait 10 bash -c "[ \$(stat -c %s '$WORK/again.raw') -ge $((28 * 5)) ]" || fail "switching on again sent no frames"
[ "$(grep -c '^= New parameters = $' "$log")" = 2 ] || fail "the second opening did not report"
# The strip draws nine blocks in the frames' colour and the rate.
e2e_wait 5 grep -q 'fps' "$WORK/strip.tty" || fail "the strip shows no frame rate"
grep -q $'\e\\[48;2;[0-9]*;[0-9]*;[0-9]*m' "$WORK/strip.tty" || fail "the strip draws no coloured blocks"
echo PASS
