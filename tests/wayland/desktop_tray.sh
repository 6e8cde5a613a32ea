#!/usr/bin/env bash
# The tray icon on a Wayland desktop, where it is a StatusNotifierItem: it
# registers with the host; the host's Activate (one per click, there is no
# double-click there) switches the lights on and off; each entry of its menu,
# chosen through the host's menu events, does what it does on X11; and the
# picture and the tooltip follow the lights' state, the error included.
. "$(dirname "$0")/desktop_session.sh"

port=ttyLvxT$$
desk_bus
desk_sway
desk_tray
desk_strip "$port" 3
strip_pid=${DESK_PIDS[-1]}
desk_settings "ComPort=$port" "Channels=3" "StartMode=1" "Delay=40"
desk_start
desk_wait 30 desk_sni item || fail "the icon did not register with the tray host"

icon_is() { [ "$(desk_sni icon | head -n 1)" = "$(printf '%s\t%s' "$1" "$2")" ]; }
entry_is() {
    local menu
    menu=$(desk_sni menu) || return 1
    grep -qx "$(printf '%s\t%s' "$1" "$2")" <<<"$menu"
}

desk_wait 10 icon_is off Off || fail "the icon is not 'off' at start: $(desk_sni icon)"
entry_is "On lumivex" 1 && entry_is "Off lumivex" 0 || fail "menu at start: $(desk_sni menu | tr '\n' ' ')"
[ "$(desk_frames)" = 0 ] || fail "frames before anything was switched"

# one activation: on; frames flow; the picture is the sun
desk_sni activate || fail "Activate failed"
desk_frames_grow 0 || fail "no frames after Activate"
head -c 4 "$DESK_RAW" | od -An -tu1 | grep -q '255 *168 *168 *168' || fail "first frame is not FF 168 168 168"
desk_wait 10 icon_is on On || fail "the icon is not 'on' after Activate: $(desk_sni icon)"
desk_wait 10 entry_is "On lumivex" 0 || fail "On lumivex still offered while on"
entry_is "Off lumivex" 1 || fail "Off lumivex not offered while on"

# the next activation: off; frames stop
desk_sni activate || fail "Activate failed"
desk_frames_stop || fail "frames still arrive after the second Activate"
desk_wait 10 icon_is off Off || fail "the icon is not 'off' after the second Activate: $(desk_sni icon)"

# the menu's "On lumivex" and "Off lumivex"
before=$(desk_frames)
desk_sni click "On lumivex" || fail "no On lumivex entry"
desk_frames_grow "$before" || fail "no frames after On lumivex"
desk_wait 10 icon_is on On || fail "the icon is not 'on' after On lumivex"
desk_sni click "Off lumivex" || fail "no Off lumivex entry"
desk_frames_stop || fail "frames still arrive after Off lumivex"
desk_wait 10 icon_is off Off || fail "the icon is not 'off' after Off lumivex"

# the device goes: switching on ends in the error picture, and On is offered again
kill "$strip_pid"
desk_wait 10 bash -c "! test -e /dev/$port" || fail "the strip did not go"
desk_sni click "On lumivex"
desk_wait 15 icon_is error Error || fail "no error picture without the device: $(desk_sni icon)"
desk_wait 10 entry_is "On lumivex" 1 || fail "On lumivex not offered again after the error"

# "&Settings" shows the window
window_shown() { desk_user swaymsg -t get_tree | grep -q '"name": "Lumivex"'; }
window_shown && fail "the window was shown before &Settings"
desk_sni click "Settings" || fail "no &Settings entry"
desk_wait 15 window_shown || fail "&Settings did not show the window"

# "&Quit" ends the program with exit code 0
desk_sni click "Quit" || fail "no &Quit entry"
desk_wait 15 bash -c "! kill -0 $LUMIVEX_PID" || fail "&Quit did not end the program"
wait "$LUMIVEX_PID"
rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"
echo PASS
