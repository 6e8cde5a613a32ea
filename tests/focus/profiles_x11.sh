#!/usr/bin/env bash
# The profile follows the application in front on X11, in the real program:
# windows of the tests' own with their own WM_CLASS, given the focus by
# setting the root's _NET_ACTIVE_WINDOW as a window manager does. A rule's
# profile is on the strip within half a second; a window no rule names
# brings back the profile chosen by hand last (also one chosen while a
# rule's was in effect); a change of the rules counts for the window in front.
# With the lights off, the program does no work between focus changes.
# Other tests' ports coming and going would wake the program (it reads its
# list again at each change), so the test has a /dev of its own.
. "$(dirname "$0")/../e2e/own_dev.sh"
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e/bus_and_strip.sh"
: "${LUMIVEX_APPWINDOW:?LUMIVEX_APPWINDOW must name the lumivex-test-appwindow binary}"
: "${LUMIVEX_XACTIVE:?LUMIVEX_XACTIVE must name the lumivex-xactive binary}"

one_led_desktop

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

# Between focus changes the program does nothing: it waits on the X server's
# notice of the next one. With the lights switched off and the window hidden
# (shown, it refreshes its counts and its preview once a second), nothing else
# of its own runs either, so its threads are not woken at all while nothing
# changes (idle_wakeups.py counts their context switches; in this /dev of the
# test's own no other program's port comes or goes). The toolkit's picture cache trims itself once, about half a
# minute after the tray icon's first pictures: the count begins once the
# program has run 40 s.
bus "$NAME.SwitchOff" >/dev/null || fail "SwitchOff was refused"
e2e_lights_out "$port" || fail "the lights did not go off"
dark=$(stat -c %s "$raw")
running_ms() { # since the program started
    echo $(($(awk '{ print int($1 * 1000) }' /proc/uptime) - $(awk '{ print $22 }' "/proc/$LUMIVEX_PID/stat") * 1000 / $(getconf CLK_TCK)))
}
while (($(running_ms) < 40000)); do sleep 0.5; done
# No wake-up in 10 s with nothing changing, nor in 3 s after a switch.
quiet() { # SECONDS WHEN
    local n when=$2
    n=$(python3 "$(dirname "$0")/idle_wakeups.py" "$LUMIVEX_PID" "$1" --within 30 --log "$WORK/idle.log") \
        || fail "$when the wake-ups could not be counted ($n): /dev kept changing"
    [ "$n" = "0 0" ] || fail "$when the program woke up with nothing changing: $n (context switches, clock ticks)
$(grep -v ' +0 switches +0 ticks$' "$WORK/idle.log" | tail -n 20)"
}
quiet 10 "with the lights off,"
to_film() { grep -c 'Profile "Film" for "lvxfilm"' "$WORK/lumivex.log"; }
before=$(to_film)
switched() { (($(to_film) > before)); }
"$LUMIVEX_XACTIVE" "$film" || fail "the root's _NET_ACTIVE_WINDOW could not be set"
e2e_wait 5 switched || fail "the film's window in front with the lights off: no switch to Film"
prop_is Profile Film || fail "the bus says $(prop Profile) with the film in front and the lights off"
quiet 3 "after the switch to Film,"
[ "$(stat -c %s "$raw")" = "$dark" ] || fail "the switch to Film sent frames with the lights off"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
