# The checks of the program's interface on the session bus, the same on X11
# and on Wayland; sourced by a test that has started the program (lights off,
# Backlight mode, a strip on its port) on a private session bus. The test sets:
#   CTL_AS        array: the prefix that runs a bus client as the program's user
#   CTL_PORT      the strip's name in /dev
#   CTL_RAW       the strip's byte file
#   CTL_INI       the program's settings.ini
#   ctl_second    a function that starts a second instance on the same display, logging
#                 to second.log beside CTL_INI; its PID in CTL_SECOND_PID
#   fail          as in the test libraries
CTL_NAME=io.github.lumivex.Lumivex
CTL_PATH=/io/github/lumivex/Lumivex

# dbus-send, not busctl: it comes with the bus itself, busctl only with systemd.
ctl_send() { "${CTL_AS[@]}" dbus-send --session --print-reply=literal "$@"; }
ctl_call() { ctl_send --dest="$CTL_NAME" "$CTL_PATH" "$CTL_NAME.$1" >/dev/null; }
ctl_prop() {
    ctl_send --dest="$CTL_NAME" "$CTL_PATH" org.freedesktop.DBus.Properties.Get \
        string:"$CTL_NAME" string:"$1" | awk '{print $2}'
}
ctl_prop_is() { [ "$(ctl_prop "$1")" = "$2" ]; }
ctl_owner() {
    ctl_send --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID \
        string:"$CTL_NAME" | awk '{print $2}'
}
ctl_size() { stat -c %s "$CTL_RAW"; }
ctl_wait() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.2
    done
}
ctl_grows() { ctl_wait 15 bash -c "[ \$(stat -c %s '$CTL_RAW') -ge $(($1 + 40)) ]"; }
# The port is closed after the one run that was pending, and nothing more comes.
ctl_stops() {
    local stopped
    lights_out "$(ctl_owner)" "$CTL_PORT" "$CTL_RAW" || return 1
    stopped=$(ctl_size)
    sleep 1
    [ "$(ctl_size)" = "$stopped" ] && [ $((stopped % 4)) = 0 ]
}
# A PropertiesChanged signal with PROPERTY set to VALUE has been seen.
ctl_signalled() {
    grep -A8 'member=PropertiesChanged' "$CTL_SIGNALS" | grep -A3 "string \"$1\"" | grep -q "string \"$2\""
}

ctl_run_checks() {
    local before ini_before
    CTL_SIGNALS=$(dirname "$CTL_INI")/signals.txt
    ctl_wait 30 ctl_prop State || fail "the interface is not on the bus"
    "${CTL_AS[@]}" dbus-monitor --session \
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='$CTL_PATH'" \
        >"$CTL_SIGNALS" 2>&1 &
    CTL_MONITOR_PID=$!
    sleep 1

    ctl_prop_is State off || fail "State is $(ctl_prop State) at start"
    ctl_prop_is Mode backlight || fail "Mode is $(ctl_prop Mode) at start"
    ctl_send --dest="$CTL_NAME" "$CTL_PATH" org.freedesktop.DBus.Introspectable.Introspect \
        >"$CTL_SIGNALS.introspect" || fail "no introspection data"
    for m in 'method name="Toggle"' 'method name="SwitchOn"' 'method name="SwitchOff"' \
        'method name="NextMode"' 'property name="State" type="s" access="read"' \
        'property name="Mode" type="s" access="read"'; do
        grep -qF "<$m" "$CTL_SIGNALS.introspect" || fail "introspection lacks $m"
    done
    ini_before=$(cat "$CTL_INI")

    # SwitchOn: frames flow, State on, signalled
    ctl_call SwitchOn || fail "SwitchOn failed"
    ctl_grows 0 || fail "no frames after SwitchOn"
    ctl_prop_is State on || fail "State is $(ctl_prop State) after SwitchOn"
    ctl_wait 10 ctl_signalled State on || fail "no PropertiesChanged for State on"
    # SwitchOn again changes nothing; SwitchOff stops the frames
    ctl_call SwitchOn || fail "SwitchOn failed"
    ctl_call SwitchOff || fail "SwitchOff failed"
    ctl_stops || fail "frames still arrive after SwitchOff"
    ctl_prop_is State off || fail "State is $(ctl_prop State) after SwitchOff"
    ctl_wait 10 ctl_signalled State off || fail "no PropertiesChanged for State off"

    # Toggle: on, then off
    before=$(ctl_size)
    ctl_call Toggle || fail "Toggle failed"
    ctl_grows "$before" || fail "no frames after Toggle"
    ctl_prop_is State on || fail "State is $(ctl_prop State) after Toggle"
    ctl_call Toggle || fail "Toggle failed"
    ctl_stops || fail "frames still arrive after the second Toggle"
    ctl_prop_is State off || fail "State is $(ctl_prop State) after the second Toggle"
    # switching wrote nothing, as from the tray
    [ "$(cat "$CTL_INI")" = "$ini_before" ] || fail "switching the lights changed settings.ini"

    # NextMode: 1 -> 2 -> 0 -> 1, written at once, signalled
    ctl_call NextMode || fail "NextMode failed"
    ctl_wait 10 grep -qx "WorkMode=2" "$CTL_INI" || fail "WorkMode is not 2 after NextMode"
    ctl_prop_is Mode mood-lamp || fail "Mode is $(ctl_prop Mode) after NextMode"
    ctl_wait 10 ctl_signalled Mode mood-lamp || fail "no PropertiesChanged for Mode mood-lamp"
    ctl_call NextMode
    ctl_wait 10 grep -qx "WorkMode=0" "$CTL_INI" || fail "WorkMode is not 0 after NextMode"
    ctl_prop_is Mode lumivex || fail "Mode is $(ctl_prop Mode) after the second NextMode"
    ctl_call NextMode
    ctl_wait 10 grep -qx "WorkMode=1" "$CTL_INI" || fail "WorkMode is not 1 after NextMode"
    ctl_wait 10 ctl_signalled Mode backlight || fail "no PropertiesChanged for Mode backlight"

    # a second start on the same display leaves the name with the first one:
    # it asks the first one for its window and ends; the first still answers
    local owner rc=0
    owner=$(ctl_owner)
    ctl_second
    ctl_wait 30 bash -c "! kill -0 $CTL_SECOND_PID 2>/dev/null" || fail "the second start did not end"
    wait "$CTL_SECOND_PID" || rc=$?
    [ "$rc" = 0 ] || fail "the second start ended with $rc, expected 0"
    grep -q 'already runs on this desktop' "$(dirname "$CTL_INI")/second.log" \
        || fail "the second start did not say why it ended"
    [ -n "$owner" ] && [ "$(ctl_owner)" = "$owner" ] \
        || fail "the name changed hands"
    before=$(ctl_size)
    ctl_call SwitchOn || fail "SwitchOn failed after a second start"
    ctl_grows "$before" || fail "no frames from the first instance after SwitchOn"
    ctl_call SwitchOff
    ctl_stops || fail "frames still arrive after SwitchOff after a second start"
    kill "$CTL_MONITOR_PID"
}
