#!/usr/bin/env bash
# The desktop session ends (logging out) while the lights are on and the
# window is open: the session manager asks the program to save and then to
# die, over XSMP, and the program ends as its "&Quit" does: the strip's last
# frame dark, exit code 0, and it asks not to be started again with the next
# session (its start at login is the user's own). The session manager is a stand-in of the tests'
# own (session_manager.c) speaking the real protocol through libSM.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"
: "${LUMIVEX_SESSION_MANAGER:?LUMIVEX_SESSION_MANAGER must name the lumivex-session-manager binary}"

e2e_xvfb 1024x768
e2e_tray

mkfifo "$WORK/sm.in"
"$LUMIVEX_SESSION_MANAGER" "$WORK/sm.env" <"$WORK/sm.in" >"$WORK/sm.log" 2>&1 &
E2E_PIDS+=($!)
exec 7>"$WORK/sm.in"
e2e_wait 10 grep -qx ready "$WORK/sm.log" || fail "the session manager did not start: $(cat "$WORK/sm.log")"

port=$(e2e_port_name)
e2e_strip "$port" 3
raw=$WORK/$port.raw
e2e_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40" "onLumivex=true"
e2e_start SESSION_MANAGER="$(cat "$WORK/sm.env")"
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 grep -qx registered "$WORK/sm.log" || fail "the program did not register with the session manager"
e2e_wait 30 lamp_grown "$raw" 4 0 5 || fail "no frames with the lights on"
e2e_tray_menu
xdotool key s
e2e_wait 15 e2e_main_window || fail "&Settings did not show the window"

echo end >&7
e2e_wait 20 bash -c "! kill -0 $LUMIVEX_PID" || fail "the program did not end with the session: $(tr '\n' ' ' <"$WORK/sm.log")"
wait "$LUMIVEX_PID"; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc at the end of the session, expected 0"
grep -qx saved "$WORK/sm.log" || fail "the program did not answer the session manager's save"
# Started at login by the user's own autostart, not again by the session.
grep -qx "restart style 3" "$WORK/sm.log" || fail "the program did not ask not to be restarted: $(tr '\n' ' ' <"$WORK/sm.log")"
lamp_still "$raw" || fail "frames keep coming after the end"
[ "$(lamp_frames "$raw" 4 | tail -n 1)" = "255 0 0 0" ] \
    || fail "the last frame is not dark: $(lamp_frames "$raw" 4 | tail -n 2 | tr '\n' '|')"
echo PASS
