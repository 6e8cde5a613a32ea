#!/usr/bin/env bash
# Hot keys on a Wayland desktop, through the real desktop portal's global
# shortcuts and a back end of the tests' own: the back end is offered the two
# shortcuts with the preferred triggers made from the Hotkey, HotkeyMode and
# HotkeyProfile settings, and its activation of each switches the lights,
# cycles the mode (WorkMode written at once, as with the X11 hot key) and
# takes the next profile (Profile written at once).
. "$(dirname "$0")/desktop_session.sh"

port=ttyLvxH$$
desk_bus
desk_sway
desk_tray
desk_portal
desk_strip "$port" 3
desk_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40" \
    "Hotkey=Ctrl+Shift+L" "HotkeyMode=Meta+F9" "HotkeyProfile=Ctrl+Alt+O" \
    "[Profile_2]" Name=Film WorkMode=1
desk_start
ini=$WORK/settings.ini

desk_wait 30 grep -q '^bound next-profile' "$WORK/shortcuts.log" || fail "no shortcuts were bound"
grep -qx 'bound lights-on-off CTRL+SHIFT+l | .*' "$WORK/shortcuts.log" \
    || fail "the on/off shortcut was not offered as CTRL+SHIFT+l"
grep -qx 'bound next-mode LOGO+F9 | .*' "$WORK/shortcuts.log" \
    || fail "the mode shortcut was not offered as LOGO+F9"
grep -qx 'bound next-profile CTRL+ALT+o | .*' "$WORK/shortcuts.log" \
    || fail "the profile shortcut was not offered as CTRL+ALT+o"
[ "$(grep -c '^bound ' "$WORK/shortcuts.log")" = 3 ] || fail "not exactly three shortcuts bound"
desk_wait 10 grep -q 'Hot keys bound through the desktop portal:' "$WORK/lumivex.log" \
    || fail "the program did not say that its hot keys are bound"

# on/off: frames flow, then stop
sleep 1
[ "$(desk_frames)" = 0 ] || fail "frames before any shortcut was pressed"
desk_press lights-on-off || fail "the back end could not press lights-on-off"
desk_frames_grow 0 || fail "no frames after the on/off shortcut"
desk_press lights-on-off
desk_frames_stop || fail "frames still arrive after the on/off shortcut again"
# the pending run's backlight frame, then one dark frame
tail -c 8 "$DESK_RAW" | od -An -tu1 | tr -s ' ' | grep -qx ' 255 168 168 168 255 0 0 0' \
    || fail "the frames were not backlight frames ending in a dark one"

# next mode: 1 -> 2 -> 0 -> 1, each written at once
for mode in 2 0 1; do
    desk_press next-mode || fail "the back end could not press next-mode"
    desk_wait 10 grep -qx "WorkMode=$mode" "$ini" || fail "WorkMode is not $mode after the mode shortcut"
done
grep -qx "Hotkey=Ctrl+Shift+L" "$ini" && grep -qx "Delay=40" "$ini" || fail "the mode shortcut lost other settings"

# next profile: Film, then Default again
for profile in Film Default; do
    desk_press next-profile || fail "the back end could not press next-profile"
    desk_wait 10 grep -qx "Profile=$profile" "$ini" || fail "Profile is not $profile after the profile shortcut"
done

# the keys never showed the window
desk_user swaymsg -t get_tree | grep -q '"name": "Lumivex"' && fail "a shortcut showed the window"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
