#!/usr/bin/env bash
# The Lights property on the program's interface on a private session bus:
# its type a(ss) in the introspection data, every light of settings.ini by
# name with its state, light 1 following the lights switched on, off and
# failed, a light that is not enabled "disabled", a group above [Light8]
# not listed, and each change announced with PropertiesChanged.
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex

e2e_xvfb 1024x768
e2e_tray
e2e_session_bus

bus() { dbus-send --session --print-reply --dest="$NAME" "$OBJ" "$@"; }
# "Desk=on Shelf=off ...": the pairs of the property in their order.
lights() {
    bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:Lights 2>/dev/null \
        | grep -o 'string "[^"]*"' | sed 's/^string "//; s/"$//' | paste -d= - - | paste -sd' '
}
is_lights() { [ "$(lights)" = "$1" ]; }
# A PropertiesChanged carrying Lights with the light NAME in STATE.
announced() {
    grep -A12 'member=PropertiesChanged' "$WORK/signals.txt" | grep -A4 'string "Lights"' \
        | grep -A1 "string \"$1\"" | grep -q "string \"$2\""
}

python3 "$here/udp_sink.py" "$WORK/sink.port" "$WORK/sink.grams" &
E2E_PIDS+=($!)
e2e_wait 10 test -s "$WORK/sink.port" || fail "the UDP sink did not start"

start_with() { # HOST
    e2e_settings StartMode=1 WorkMode=1 OnLumivex=false LightName=Desk Output=wled OutputHost="$1" \
        OutputPort="$(cat "$WORK/sink.port")" Channels=6
    cat >>"$WORK/settings.ini" <<'INI'
[Light2]
Name=Shelf
Output=ddp
OutputHost=127.0.0.1

[Light3]
Name=Spare
Enabled=false

[Light12]
Name=Nowhere
INI
    e2e_start
    e2e_wait 30 bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:State >/dev/null \
        || fail "the interface is not on the bus"
}

start_with 127.0.0.1
e2e_watch_properties "$OBJ"

bus org.freedesktop.DBus.Introspectable.Introspect >"$WORK/introspect.xml" || fail "no introspection data"
grep -qF '<property name="Lights" type="a(ss)" access="read"' "$WORK/introspect.xml" \
    || fail "introspection lacks Lights as a(ss), read: $(grep Lights "$WORK/introspect.xml")"

is_lights "Desk=off Shelf=off Spare=disabled" || fail "at start Lights reads [$(lights)]"

bus "$NAME.SwitchOn" >/dev/null || fail "SwitchOn was refused"
e2e_wait 10 is_lights "Desk=on Shelf=on Spare=disabled" || fail "switched on, Lights reads [$(lights)]"
e2e_wait 10 announced Desk on || fail "no PropertiesChanged for Lights with Desk on: $(cat "$WORK/signals.txt")"
e2e_wait 10 test -s "$WORK/sink.grams" || fail "light 1 sends no frames"

bus "$NAME.SwitchOff" >/dev/null || fail "SwitchOff was refused"
e2e_wait 10 is_lights "Desk=off Shelf=off Spare=disabled" || fail "switched off, Lights reads [$(lights)]"
e2e_wait 10 announced Desk off || fail "no PropertiesChanged for Lights with Desk off"

# Read-only: a Set is refused and changes nothing.
bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:Lights variant:string:x >/dev/null 2>&1 \
    && fail "Set Lights was accepted"
is_lights "Desk=off Shelf=off Spare=disabled" || fail "a refused Set changed Lights to [$(lights)]"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
kill "$LUMIVEX_PID"
wait "$LUMIVEX_PID" 2>/dev/null

# A host no resolver finds (RFC 6761): light 1 in error, the others lit.
start_with lumivex.invalid
bus "$NAME.SwitchOn" >/dev/null || fail "SwitchOn was refused"
# The other light goes on, and State tells of the one that failed.
e2e_wait 20 is_lights "Desk=error Shelf=on Spare=disabled" || fail "with its host unknown, Lights reads [$(lights)]"
bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:State | grep -q '"error"' \
    || fail "State is not error while light 1 has failed"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
