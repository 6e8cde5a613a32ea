#!/usr/bin/env bash
# Smoothing and BlackBars on the program's interface on a private session
# bus: read, written through org.freedesktop.DBus.Properties.Set, announced
# with PropertiesChanged, stored in settings.ini; out-of-range Smoothing is
# brought to the nearer end, a value that is no number refused.
. "$(dirname "$0")/lib.sh"

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex

e2e_xvfb 1024x768
e2e_tray
e2e_session_bus

bus() { dbus-send --session --print-reply=literal --dest="$NAME" "$OBJ" "$@"; }
get() { bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:"$1" | awk '{ print $NF }'; }
is() { [ "$(get "$1")" = "$2" ]; }
set_prop() { bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:"$1" "variant:$2" >/dev/null; }
stored() { grep -qx "$1" "$WORK/settings.ini"; }
# A PropertiesChanged with PROPERTY set to the variant VALUE ("int32 700").
signalled() {
    grep -A6 'member=PropertiesChanged' "$WORK/signals.txt" | grep -A1 "string \"$1\"" \
        | grep -q "variant *$2\$"
}
signals_of() { grep -c "string \"$1\"" "$WORK/signals.txt"; }

e2e_settings StartMode=0 WorkMode=1 Smoothing=250 BlackBars=false
e2e_start
e2e_wait 30 get Smoothing || fail "the interface is not on the bus"
dbus-monitor --session \
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='$OBJ'" \
    >"$WORK/signals.txt" 2>&1 &
E2E_PIDS+=($!)
sleep 1

bus org.freedesktop.DBus.Introspectable.Introspect >"$WORK/introspect.xml" || fail "no introspection data"
for p in 'property name="Smoothing" type="i" access="readwrite"' \
    'property name="BlackBars" type="b" access="readwrite"'; do
    grep -qF "<$p" "$WORK/introspect.xml" || fail "introspection lacks $p"
done
is Smoothing 250 || fail "Smoothing reads $(get Smoothing), settings.ini has 250"
is BlackBars false || fail "BlackBars reads $(get BlackBars), settings.ini has false"

# value set, read back, announced, stored
for c in "Smoothing int32:700 700 int32" "BlackBars boolean:true true boolean" \
    "Smoothing int32:5000 2000 int32" "Smoothing int32:-5 0 int32" "BlackBars boolean:false false boolean"; do
    set -- $c
    set_prop "$1" "$2" || fail "Set $1 to $2 was refused"
    e2e_wait 10 is "$1" "$3" || fail "after Set $1 to $2 it reads $(get "$1"), not $3"
    e2e_wait 10 signalled "$1" "$4 $3" || fail "no PropertiesChanged for $1 $3: $(cat "$WORK/signals.txt")"
    e2e_wait 10 stored "$1=$3" || fail "settings.ini lacks $1=$3: $(cat "$WORK/settings.ini")"
done

# the same value again changes nothing, so nothing is announced
count=$(signals_of Smoothing)
set_prop Smoothing int32:0 || fail "Set Smoothing to its own value was refused"
sleep 1
[ "$(signals_of Smoothing)" = "$count" ] || fail "an unchanged Smoothing was announced"

# a value that is no number is refused and changes nothing (the toolkit
# takes anything that converts, such as int32 1 for a boolean)
set_prop Smoothing string:fast 2>/dev/null && fail "Set Smoothing to a string was accepted"
is Smoothing 0 || fail "a refused Set changed Smoothing to $(get Smoothing)"
is BlackBars false || fail "a refused Set changed BlackBars to $(get BlackBars)"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
