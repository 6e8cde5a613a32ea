#!/usr/bin/env bash
# Settings chosen in the window and with the mode hot key before "&Quit" come
# back after a restart: the lights come on at launch in the last mode with the
# chosen channel count, and the new on/off hot key works while the old one
# does not. Loading them writes nothing back.
. "$(dirname "$0")/lib.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 9
e2e_settings "ComPort=$port"
ini="$WORK/settings.ini"
raw="$WORK/$port.raw"
size() { stat -c %s "$raw"; }

e2e_start
e2e_wait 15 e2e_main_window || fail "the window is not shown on a first run"
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
win=$(e2e_main_window)
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }

# The Advanced tab, reached from the tab bar, which has the focus at first.
xdotool windowfocus --sync "$win"
xdotool key Right Right
sleep 0.3

# Positions of the controls in the Advanced tab (window coordinates, with the
# fonts of this test machine).
click 41 371                     # "On lumivex with start"
click 281 371                    # start-mode combo: "Last mode", the last item
xdotool key End Return; sleep 0.3
click 142 149                    # baud rate: the last item
xdotool key End Return; sleep 0.3
click 270 431                    # refresh delay
xdotool key ctrl+a type 25
click 270 460                    # channels
xdotool key ctrl+a type 9
click 280 508                    # on/off hot key
xdotool key ctrl+a type 'Ctrl+Alt+G'
click 360 630                    # Apply
e2e_wait 5 grep -qx "Channels=9" "$ini" || { cat "$ini" >&2; fail "Apply did not store Channels=9"; }
for kv in "Delay=25" "StartMode=3" "onLumivex=true" "BaudRate=921.600" "Hotkey=Ctrl+Alt+G" \
    "HotkeyMode=Ctrl+Alt+M" "ComPort=$port"; do
    grep -qx "$kv" "$ini" || { cat "$ini" >&2; fail "Apply did not store $kv"; }
done

# The mode hot key: Backlight, stored at once.
xdotool key ctrl+alt+m
e2e_wait 5 grep -qx "WorkMode=1" "$ini" || fail "ctrl+alt+m did not store WorkMode=1"

# Hide the window and quit from the tray menu.
e2e_close "$win"
sleep 0.8
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"
[ "$(size)" = 0 ] || fail "frames were sent before the restart"
cp "$ini" "$WORK/saved.ini"

# Restart: no window (Channels is stored), lights on at once, Backlight frames
# of 1 + 3 x 3 bytes.
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed after the restart"
e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge 100 ]" || fail "the lights did not come on at launch"
[ -z "$(e2e_main_window)" ] || fail "the window was shown although Channels is stored"

# The old on/off key is gone, the new one switches off.
xdotool key ctrl+alt+f
sleep 1
before=$(size)
# Switched off, the strip would get at most one more frame.
e2e_wait 10 bash -c "[ \$(stat -c %s '$raw') -ge $((before + 30)) ]" || fail "ctrl+alt+f still switches the lights"
xdotool key ctrl+alt+g
e2e_lights_out "$port" || fail "ctrl+alt+g did not close the port"
stopped=$(size)
sleep 1
[ "$(size)" = "$stopped" ] || fail "ctrl+alt+g did not switch the lights off"
[ $((stopped % 10)) = 0 ] || fail "frames are not 10 bytes long"
# the pending run's frame, then one dark frame of the same length
tail -c 20 "$raw" | od -An -tu1 -w20 | tr -s ' ' \
    | grep -qx ' 255 168 168 168 168 168 168 168 168 168 255 0 0 0 0 0 0 0 0 0' \
    || fail "the last frames are not a 9-channel backlight frame and a dark one"

cmp -s "$ini" "$WORK/saved.ini" || fail "the restart changed settings.ini"
echo PASS
