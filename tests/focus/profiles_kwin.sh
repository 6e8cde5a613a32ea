#!/usr/bin/env bash
# The profile follows the application in front on KDE Plasma under Wayland,
# in the real program: a headless KWin allows the program its window list
# through a desktop entry made from the package's; windows of applications
# of the tests' own, focused in turn by a KWin script, bring their rules'
# profiles onto the strip and the bus, and a window no rule names brings
# back the profile chosen by hand.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../wayland/kwin_session.sh"
. "$(dirname "$0")/../e2e/bus_and_strip.sh"
BUS_VIA=kwin_env
: "${LUMIVEX_APPWINDOW:?LUMIVEX_APPWINDOW must name the lumivex-test-appwindow binary}"
: "${LUMIVEX_KWIN_FOCUS:?LUMIVEX_KWIN_FOCUS must name kwin_focus.sh}"
: "${LUMIVEX_WINDOWLIST_ENTRY:?LUMIVEX_WINDOWLIST_ENTRY must name the template of the window list entry}"

port=$(e2e_port_name)
raw=$WORK/$port.raw
STRIP_RAW=$raw

e2e_strip "$port" 3
kwin_allow "$LUMIVEX_BIN" "$LUMIVEX_WINDOWLIST_ENTRY"
kwin_session_start
kwin_tray

app_window() {
    kwin_bg "$LUMIVEX_APPWINDOW" "$1" >"$WORK/$1.log" 2>&1
    e2e_wait 20 grep -q ready "$WORK/$1.log" || fail "no window of $1"
}
# Gives the window of APP_ID the focus; then the strip must show FRAME.
front() { # APP_ID FRAME WHAT
    kwin_env "$LUMIVEX_KWIN_FOCUS" "$1" || fail "KWin did not run the focus script for $1"
    e2e_wait 5 frame_is "$2" || fail "$3: not on the strip: $(last_frame)"
}

app_window lvxfilm
app_window lvx_game_7
app_window lvxother

e2e_settings "ComPort=$port" Channels=3 StartMode=3 onLumivex=true WorkMode=1 Delay=40 \
    Red=255 Green=0 Blue=0 Smoothing=0 'ProfileRules="lvxfilm=Film,lvx_game_*=Game"' \
    "[Profile_2]" Name=Film WorkMode=1 Red=0 Green=255 Blue=0 Smoothing=0 \
    "[Profile_3]" Name=Game WorkMode=1 Red=0 Green=0 Blue=255 Smoothing=0
# shellcheck disable=SC2046
e2e_start $(kwin_vars)
e2e_wait 30 prop_is Profile Default || fail "the bus does not tell the profile: $(prop Profile)"
e2e_wait 20 grep -q 'Focus: watched through plasma-window-management' "$WORK/lumivex.log" \
    || { cat "$WORK/lumivex.log" >&2; fail "the program does not watch KWin's window list"; }

front lvxfilm "$GREEN" "the film's window in front"
prop_is Profile Film || fail "the bus says $(prop Profile) with the film in front"
front lvx_game_7 "$BLUE" "a lvx_game_* window in front"
front lvxother "$RED" "a window no rule names: the hand-chosen Default back"
front lvxfilm "$GREEN" "the film's window again"
echo PASS
