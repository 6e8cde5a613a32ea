#!/usr/bin/env bash
# The tray icon drives the lights: a double-click switches them on and off,
# a single click does nothing, and the menu's "&Settings" shows the window.
. "$(dirname "$0")/lib.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 3
e2e_settings "ComPort=$port" "Channels=3" "StartMode=1" "Delay=40"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
icon=$(e2e_tray_icon)
raw="$WORK/$port.raw"
size() { stat -c %s "$raw"; }

# a single click leaves the lights off
xdotool mousemove --window "$icon" 8 8 click 1
sleep 1.5
[ "$(size)" = 0 ] || fail "a single click sent frames"
port_held "$LUMIVEX_PID" "$(readlink -f "/dev/$port")" && fail "a single click opened the port"

# double-click: on (port opened, one-second wait, then frames)
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait 10 bash -c "[ \$(stat -c %s '$raw') -ge 40 ]" || fail "no frames after a double-click"
grep -q "Serial device  \"$port\"  open in  OpenMode( \"WriteOnly\" ) " "$WORK/lumivex.log" \
    || fail "no open line for $port"
head -c 4 "$raw" | od -An -tu1 | grep -q '255 *168 *168 *168' || fail "first frame is not FF 168 168 168"

# double-click again: off; the port is closed after one more frame, then nothing
sleep 0.5
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_lights_out "$port" || fail "the port stays open after switching off"
before=$(size)
sleep 1
[ "$(size)" = "$before" ] || fail "frames still arrive after switching off"
[ $((before % 4)) = 0 ] || fail "a frame was cut short"

# "&Settings" from the menu shows the window
[ -z "$(e2e_main_window)" ] || fail "the window was shown before &Settings"
e2e_tray_menu
xdotool key s
e2e_wait 10 e2e_main_window || fail "&Settings did not show the window"
echo PASS
