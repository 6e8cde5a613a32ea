#!/usr/bin/env bash
# The profile follows the application in front on X11, in the real program:
# windows of the tests' own with their own WM_CLASS, given the focus by
# setting the root's _NET_ACTIVE_WINDOW as a window manager does. A rule's
# profile is on the strip within half a second; a window no rule names
# brings back the profile chosen by hand last (also one chosen while a
# rule's was in effect); a change of the rules counts for the window in front.
. "$(dirname "$0")/../e2e/lib.sh"
: "${LUMIVEX_APPWINDOW:?LUMIVEX_APPWINDOW must name the lumivex-test-appwindow binary}"
: "${LUMIVEX_XACTIVE:?LUMIVEX_XACTIVE must name the lumivex-xactive binary}"

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex
bus() { dbus-send --session --print-reply=literal --dest="$NAME" "$OBJ" "$@"; }
prop() { bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:"$1" | awk '{ print $NF }'; }
prop_is() { [ "$(prop "$1")" = "$2" ]; }

e2e_xvfb 1024x768
e2e_tray
e2e_session_bus
port=$(e2e_port_name)
e2e_strip "$port" 3
raw=$WORK/$port.raw
last_frame() { od -An -v -tu1 -w4 "$raw" | awk 'NF == 4 { $1 = $1; line = $0 } END { print line }'; }
frame_is() { [ "$(last_frame)" = "$1" ]; }
RED="255 255 0 0" GREEN="255 0 255 0" BLUE="255 0 0 255"

# A window of an application of the test's own; its id.
app_window() {
    "$LUMIVEX_APPWINDOW" "$1" >"$WORK/$1.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 15 xdotool search --classname "^$1\$" || fail "no window of $1"
    xdotool search --classname "^$1\$" | head -n 1
}
within_half_second() { # FRAME
    local deadline=$(($(date +%s%N) + 500000000))
    while ! frame_is "$1"; do
        (($(date +%s%N) >= deadline)) && return 1
        sleep 0.02
    done
    return 0
}
# Gives WINDOW the focus; then the strip must show FRAME within half a second.
front() { # WINDOW FRAME WHAT
    "$LUMIVEX_XACTIVE" "$1" || fail "the root's _NET_ACTIVE_WINDOW could not be set"
    within_half_second "$2" || fail "$3: not on the strip within 0.5 s: $(last_frame)"
}

film=$(app_window lvxfilm)
game=$(app_window steam_app_4711)
other=$(app_window lvxother)

e2e_settings "ComPort=$port" Channels=3 StartMode=3 onLumivex=true WorkMode=1 Delay=40 \
    Red=255 Green=0 Blue=0 Smoothing=0 'ProfileRules="lvxfilm=Film,steam_app_*=Game"' \
    "[Profile_2]" Name=Film WorkMode=1 Red=0 Green=255 Blue=0 Smoothing=0 \
    "[Profile_3]" Name=Game WorkMode=1 Red=0 Green=0 Blue=255 Smoothing=0
e2e_start
e2e_wait 30 prop_is Profile Default || fail "the bus does not tell the profile: $(prop Profile)"
e2e_wait 20 frame_is "$RED" || fail "Default's red is not on the strip: $(last_frame)"

front "$film" "$GREEN" "the film's window in front"
prop_is Profile Film || fail "the bus says $(prop Profile) with the film in front"
# The file names the profile chosen by hand, which a next start comes back to.
grep -q '^Profile=' "$WORK/settings.ini" && fail "a rule's profile was stored as chosen: $(grep '^Profile=' "$WORK/settings.ini")"
grep -A12 '^\[Profile_2\]' "$WORK/settings.ini" | grep -qx 'Green=255' || fail "Film's group lost its values"
front "$game" "$BLUE" "a steam_app_* window in front"
front "$other" "$RED" "a window no rule names: the hand-chosen Default back"
front "$film" "$GREEN" "the film's window again"
# chosen by hand while the rule's profile is in effect: it comes back
bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:Profile variant:string:Game >/dev/null \
    || fail "Set Profile Game was refused"
e2e_wait 5 frame_is "$BLUE" || fail "the hand's Game is not on the strip: $(last_frame)"
front "$other" "$BLUE" "a window no rule names after Game chosen by hand"
front "$film" "$GREEN" "the film's window after the hand's choice"
grep -qx 'Profile=Game' "$WORK/settings.ini" || fail "the hand's Game is not the one stored: $(grep '^Profile=' "$WORK/settings.ini")"
# none in front (a moment between two windows, then for good): the hand's choice
"$LUMIVEX_XACTIVE" 0
e2e_wait 5 frame_is "$BLUE" || fail "with no window in front the hand's Game is not back: $(last_frame)"
grep -q 'Profile "Film" for "lvxfilm"' "$WORK/lumivex.log" || fail "no debug line for the rule's switch"
# the file keeps the rules as written
grep -qxF 'ProfileRules="lvxfilm=Film,steam_app_*=Game"' "$WORK/settings.ini" \
    || fail "the rules changed in the file: $(grep ProfileRules "$WORK/settings.ini")"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
