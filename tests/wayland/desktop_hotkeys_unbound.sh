#!/usr/bin/env bash
# Hot keys on a Wayland desktop that does not give them:
#   refused   the portal's back end refuses the shortcuts (as a user saying no)
#   none      the portal runs without any global-shortcuts back end
# Either way the program says so once on the debug channel, runs on with its
# tray icon, and a press reported afterwards leaves the lights as they are.
. "$(dirname "$0")/desktop_session.sh"

case=${1:?refused or none}
port=ttyLvxU$$
desk_bus
desk_sway
desk_tray
if [ "$case" = refused ]; then desk_portal --refuse; else desk_portal none; fi
desk_strip "$port" 3
desk_settings "ComPort=$port" "Channels=3" "StartMode=1" "Delay=40"
desk_start
desk_wait 30 desk_sni item || fail "the icon did not register with the tray host"

if [ "$case" = refused ]; then
    line='Hot keys: the desktop portal refused the shortcuts, response 1 ; running without hot keys'
    desk_wait 30 grep -q '^refused 3 shortcuts' "$WORK/shortcuts.log" || fail "the back end was not asked"
else
    line='Hot keys: the desktop portal offers no global shortcuts; running without hot keys'
fi
desk_wait 30 grep -qF "$line" "$WORK/lumivex.log" || fail "the program did not say why it has no hot keys"
sleep 2
[ "$(grep -c '^Hot keys' "$WORK/lumivex.log")" = 1 ] || fail "not exactly one line about the hot keys"

if [ "$case" = refused ]; then
    # the back end still reports a press to the session: the program ignores it
    desk_press lights-on-off || fail "the back end could not press lights-on-off"
fi
sleep 1
[ "$(desk_frames)" = 0 ] || fail "the lights changed"

# the program runs on: its tray still switches the lights
desk_sni activate || fail "Activate failed"
desk_frames_grow 0 || fail "no frames after Activate"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
