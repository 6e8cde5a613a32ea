#!/usr/bin/env bash
# Smoothing and BlackBars on the program's interface on a private session
# bus: read, written through org.freedesktop.DBus.Properties.Set, announced
# with PropertiesChanged, stored in settings.ini; a value of another type or
# out of range refused with InvalidArgs, changing nothing on the bus or in
# the file. And SwitchOn answered at once, before the second's wait after
# opening a serial port is over; the lights follow.
. "$(dirname "$0")/lib.sh"

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_session_bus
e2e_strip "$port" 3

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

e2e_settings "ComPort=$port" Channels=3 StartMode=0 WorkMode=1 Smoothing=250 BlackBars=false
e2e_start
e2e_wait 30 get Smoothing || fail "the interface is not on the bus"
e2e_watch_properties "$OBJ"

bus org.freedesktop.DBus.Introspectable.Introspect >"$WORK/introspect.xml" || fail "no introspection data"
for p in 'property name="Smoothing" type="i" access="readwrite"' \
    'property name="BlackBars" type="b" access="readwrite"'; do
    grep -qF "<$p" "$WORK/introspect.xml" || fail "introspection lacks $p"
done
# --help names every property the interface has
"$LUMIVEX_BIN" --help >"$WORK/help.txt" || fail "--help failed"
props=$(sed -n '/<interface name="io.github.lumivex.Lumivex">/,/<\/interface>/p' "$WORK/introspect.xml" \
    | grep -o '<property name="[A-Za-z]*"' | cut -d'"' -f2)
[ -n "$props" ] || fail "no properties in the introspection data"
for p in $props; do
    grep -qw "$p" "$WORK/help.txt" || fail "--help does not name the property $p: $(cat "$WORK/help.txt")"
done
is Smoothing 250 || fail "Smoothing reads $(get Smoothing), settings.ini has 250"
is BlackBars false || fail "BlackBars reads $(get BlackBars), settings.ini has false"

# value set, read back, announced, stored
for c in "Smoothing int32:700 700 int32" "BlackBars boolean:true true boolean" \
    "Smoothing int32:2000 2000 int32" "Smoothing int32:0 0 int32" "BlackBars boolean:false false boolean"; do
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

# another type, or out of range: InvalidArgs with a reason, and nothing
# changes on the bus or in the file (the toolkit alone would take the string
# "true" for a boolean and bring 5000 to 2000)
refused() { # PROPERTY VARIANT WORDS...
    local prop=$1 value=$2; shift 2
    local err
    err=$(bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:"$prop" "variant:$value" 2>&1) \
        && fail "Set $prop to $value was accepted"
    grep -q 'org.freedesktop.DBus.Error.InvalidArgs' <<<"$err" || fail "Set $prop to $value: not InvalidArgs: $err"
    for w in "$@"; do
        grep -qF -- "$w" <<<"$err" || fail "Set $prop to $value: the message lacks \"$w\": $err"
    done
}
set_prop Smoothing int32:300 || fail "Set Smoothing to 300 was refused"
e2e_wait 10 stored Smoothing=300 || fail "settings.ini lacks Smoothing=300"
count=$(signals_of Smoothing)
for c in "Smoothing|int32:5000|2000|5000" "Smoothing|int32:-5|0 to 2000|-5" "Smoothing|string:fast|int32|string" \
    "Smoothing|int64:300|int32|int64" "Smoothing|boolean:true|int32|boolean" \
    "BlackBars|string:true|boolean|string" "BlackBars|int32:1|boolean|int32"; do
    IFS='|' read -r prop value w1 w2 <<<"$c"
    refused "$prop" "$value" "$prop" "$w1" "$w2"
done
# busctl, as the README writes it, meets the same
if command -v busctl >/dev/null; then
    err=$(busctl --user set-property "$NAME" "$OBJ" "$NAME" BlackBars s true 2>&1) \
        && fail "busctl set BlackBars to a string was accepted"
    grep -qi 'boolean' <<<"$err" || fail "busctl: no reason given: $err"
    err=$(busctl --user set-property "$NAME" "$OBJ" "$NAME" Smoothing i 5000 2>&1) \
        && fail "busctl set Smoothing to 5000 was accepted"
    grep -q '5000' <<<"$err" || fail "busctl: no reason given: $err"
fi
sleep 1
is Smoothing 300 || fail "a refused Set changed Smoothing to $(get Smoothing)"
is BlackBars false || fail "a refused Set changed BlackBars to $(get BlackBars)"
stored Smoothing=300 || fail "a refused Set changed settings.ini: $(grep Smoothing "$WORK/settings.ini")"
stored BlackBars=false || fail "a refused Set changed settings.ini: $(grep BlackBars "$WORK/settings.ini")"
[ "$(signals_of Smoothing)" = "$count" ] || fail "a refused Set was announced"
# read-only and unknown properties get their own errors
err=$(bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:State variant:string:on 2>&1) \
    && fail "State was set"
grep -q PropertyReadOnly <<<"$err" || fail "Set State: $err"
err=$(bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:Brightness 2>&1) && fail "Brightness was read"
grep -q UnknownProperty <<<"$err" || fail "Get Brightness: $err"
bus org.freedesktop.DBus.Properties.GetAll string:"$NAME" >"$WORK/all.txt" || fail "GetAll failed"
for p in State Mode Smoothing BlackBars; do grep -qw "$p" "$WORK/all.txt" || fail "GetAll lacks $p: $(cat "$WORK/all.txt")"; done

# SwitchOn is answered at once: before the second's wait after opening the
# port is over, so before any frame has reached the strip. The frames follow.
[ "$(stat -c %s "$WORK/$port.raw" 2>/dev/null || echo 0)" = 0 ] || fail "frames before SwitchOn"
t0=$(date +%s%N)
bus io.github.lumivex.Lumivex.SwitchOn >/dev/null || fail "SwitchOn failed"
t1=$(date +%s%N)
bytes=$(stat -c %s "$WORK/$port.raw" 2>/dev/null || echo 0)
replied=$(((t1 - t0) / 1000000))
echo "SwitchOn answered after $replied ms; the wait after opening is 1000 ms"
[ "$bytes" = 0 ] || fail "SwitchOn was answered only after frames had come ($replied ms)"
((replied * 2 < 1000)) || fail "SwitchOn took $replied ms, not well inside the 1000 ms wait"
e2e_wait 10 bash -c "[ \$(stat -c %s '$WORK/$port.raw' 2>/dev/null || echo 0) -ge 8 ]" \
    || fail "no frames after SwitchOn"
e2e_wait 10 is State '"on"' || e2e_wait 1 is State on || fail "State is $(get State) after SwitchOn"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
