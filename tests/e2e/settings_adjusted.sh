#!/usr/bin/env bash
# A settings.ini of values the program cannot use as written: each gets one
# debug line naming the key, the file's text and what is used, the tray shows
# one message at start that lists them, and the file stays as the user wrote
# it, byte for byte, through the start and "&Quit".
#
# The tray is a StatusNotifierItem host on the test's own session bus; it
# hands the icon's messages to the desktop's notification server, played here
# by a stand-in of the test's own (notifications.py), which prints them.
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
sni() { /usr/bin/python3 "$here/../wayland/desktop_sni.py" "$@"; }

e2e_xvfb 1024x768
e2e_session_bus
sni serve >"$WORK/sni.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 20 grep -q '^ready' "$WORK/sni.log" || fail "the tray host did not start"
/usr/bin/python3 "$here/notifications.py" >"$WORK/notifications.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 20 grep -q '^ready' "$WORK/notifications.log" || fail "the notification server did not start"

# No port of the machine: the lights stay off, nothing is opened.
e2e_settings "Channels=24" "ComPort=ttyLumivexAbsent" "Output=laser" "ColorOrder=XYZ" "OutputPort=70000" \
    "LedsTop=100000" "LedLayout=spiral" "Gamma=0" "Delay=0" "Hotkey=Banana+Q" "Brightness=200" "HotkeyMode=Ctrl+Alt+M"
ini="$WORK/settings.ini"
cp "$ini" "$WORK/settings.ini.before"

e2e_start
e2e_wait 30 sni item || fail "the icon did not register with the StatusNotifierItem host"
e2e_wait 15 grep -q '^notify' "$WORK/notifications.log" || fail "no tray message at start"

# One line per value, in the order of loading, between the loading's own lines.
expected_lines='settings.ini: Delay "0" could not be used as written, "1" is used 
settings.ini: Hotkey "Banana+Q" could not be used as written, none is used 
settings.ini: LedLayout "spiral" could not be used as written, "zones" is used 
settings.ini: LedsTop "100000" could not be used as written, "500" is used 
settings.ini: Output "laser" could not be used as written, "serial" is used 
settings.ini: OutputPort "70000" could not be used as written, the default is used 
settings.ini: ColorOrder "XYZ" could not be used as written, "RGB" is used 
settings.ini: Gamma "0" could not be used as written, "0.50" is used '
got_lines=$(sed -n '/^ load settings/,/^end load settings/p' "$WORK/lumivex.log" | grep '^settings.ini: ')
[ "$got_lines" = "$expected_lines" ] || fail "debug lines: expected
$expected_lines
got
$got_lines"
[ "$(grep -c 'could not be used as written' "$WORK/lumivex.log")" = 8 ] || fail "the values are told more than once"

message='settings.ini: 8 values could not be used as written: Delay=0 (1 is used), Hotkey=Banana+Q (none is used), LedLayout=spiral (zones is used), LedsTop=100000 (500 is used), Output=laser (serial is used), OutputPort=70000 (the default is used), ColorOrder=XYZ (RGB is used), Gamma=0 (0.50 is used)'
got=$(grep '^notify' "$WORK/notifications.log")
[ "$got" = "$(printf 'notify\tLumivex\t%s' "$message")" ] || fail "tray message: expected [$message], got [$got]"

sleep 1
[ "$(grep -c '^notify' "$WORK/notifications.log")" = 1 ] || fail "more than one tray message"
cmp "$ini" "$WORK/settings.ini.before" || fail "starting changed settings.ini"

sni click Quit || fail "no Quit in the tray menu"
e2e_wait 15 bash -c "! kill -0 $LUMIVEX_PID" || fail "&Quit did not end the program"
wait "$LUMIVEX_PID"; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"
cmp "$ini" "$WORK/settings.ini.before" || fail "settings.ini changed by the time the program ended"
echo PASS
