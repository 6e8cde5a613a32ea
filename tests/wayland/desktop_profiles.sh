#!/usr/bin/env bash
# The profile follows the application in front on headless sway, in the real
# program: two windows of applications of the tests' own with their own
# app_id, focused in turn with swaymsg; a window no rule names brings the
# hand-chosen profile back, also one chosen in the tray's "Profile" submenu
# (through the host's menu events). Each switch is seen on the strip (each profile
# has its own Backlight colour) and on the bus.
. "$(dirname "$0")/desktop_session.sh"
. "$(dirname "$0")/../e2e/bus_and_strip.sh"
BUS_VIA=desk_user
: "${LUMIVEX_APPWINDOW:?LUMIVEX_APPWINDOW must name the lumivex-test-appwindow binary}"
cp "$LUMIVEX_APPWINDOW" "$WORK/bin/appwindow"
chmod 0755 "$WORK/bin/appwindow"

port=ttyLvxP$$
desk_bus
desk_sway
desk_tray
desk_strip "$port" 3
STRIP_RAW=$DESK_RAW
desk_settings "ComPort=$port" Channels=3 StartMode=3 onLumivex=true WorkMode=1 Delay=40 \
    Red=255 Green=0 Blue=0 Smoothing=0 'ProfileRules="lvxfilm=Film,lvx_game_*=Game"' \
    "[Profile_2]" Name=Film WorkMode=1 Red=0 Green=255 Blue=0 Smoothing=0 \
    "[Profile_3]" Name=Game WorkMode=1 Red=0 Green=0 Blue=255 Smoothing=0
desk_start
desk_wait 30 prop_is Profile Default || fail "the program is not on the bus"
desk_wait 20 frame_is "$RED" || fail "Default's red is not on the strip: $(last_frame)"

app() {
    desk_user env QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$WORK/bin/appwindow" "$1" \
        >"$WORK/$1.log" 2>&1 &
    DESK_PIDS+=($!)
    desk_wait 20 grep -q ready "$WORK/$1.log" || fail "the window of $1 did not appear"
}
focus() { desk_user swaymsg "[app_id=\"$1\"] focus" >/dev/null || fail "swaymsg could not focus $1"; }
follows() { # APP FRAME PROFILE
    focus "$1"
    desk_wait 10 frame_is "$2" || fail "$1 in front: $3 is not on the strip: $(last_frame)"
    prop_is Profile "$3" || fail "$1 in front: the bus says $(prop Profile), not $3"
}

app lvxfilm
app lvx_game_7
app lvxother
follows lvxfilm "$GREEN" Film
follows lvx_game_7 "$BLUE" Game
follows lvxother "$RED" Default
follows lvxfilm "$GREEN" Film
follows lvxother "$RED" Default
desk_sni click Game || fail "no Game entry in the tray's menu: $(desk_sni menu | tr '\n' ' ')"
desk_wait 10 frame_is "$BLUE" || fail "the tray's Game is not on the strip: $(last_frame)"
desk_wait 10 grep -qx Profile=Game "$WORK/settings.ini" || fail "the tray's Game is not stored"
follows lvxfilm "$GREEN" Film
follows lvxother "$BLUE" Game
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
