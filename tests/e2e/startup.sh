#!/usr/bin/env bash
# Start-up of the real program: no tray, first run, later runs, close and quit.
. "$(dirname "$0")/lib.sh"

# --- no tray host: the "Systray" box, OK ends with exit code 1, no file touched
e2e_xvfb 1024x768
e2e_start
e2e_wait 15 xdotool search --onlyvisible --name '^Systray$' || fail "no Systray box"
box=$(xdotool search --onlyvisible --name '^Systray$' | head -n 1)
xdotool windowfocus --sync "$box" key Return
e2e_wait 10 bash -c "! kill -0 $LUMIVEX_PID" || fail "the program did not end after OK"
wait "$LUMIVEX_PID"; rc=$?
[ "$rc" = 1 ] || fail "exit code $rc after the Systray box, expected 1"
[ ! -e "$WORK/settings.ini" ] || fail "settings.ini was created without a tray"
# Standard error says what to install, for each kind of desktop.
grep '^lumivex: no system tray\. ' "$WORK/lumivex.log" | grep -q 'trayer.*StatusNotifierItem.*gnome-shell-extension-appindicator' \
    || fail "no line on what to install for a tray"

# --- first run with a tray host: window shown, icon embedded
e2e_tray
e2e_start
e2e_wait 15 e2e_main_window || fail "the window is not shown on a first run"
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
grep -q 'Settings file:  ".*settings.ini" ' "$WORK/lumivex.log" || fail "no settings-file line"

# closing the window hides it and the program runs on
e2e_close "$(e2e_main_window)"
e2e_wait 10 bash -c '[ -z "$(xdotool search --onlyvisible --name "^Lumivex\$" 2>/dev/null)" ]' \
    || fail "closing did not hide the window"
sleep 0.5
kill -0 "$LUMIVEX_PID" || fail "closing the window ended the program"

# "&Quit" from the tray menu ends it with exit code 0
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit, expected 0"

# --- Channels in the file: starts silently in the tray
e2e_settings "Channels=24" "ComPort=$(e2e_port_name)"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed on a later run"
sleep 1
[ -z "$(e2e_main_window)" ] || fail "the window was shown although Channels is set"
kill -0 "$LUMIVEX_PID" || fail "the program ended"

# Channels -1 counts as a first run
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
e2e_settings "Channels=-1" "ComPort=$(e2e_port_name)"
e2e_start
e2e_wait 15 e2e_main_window || fail "Channels -1 did not show the window"
echo PASS
