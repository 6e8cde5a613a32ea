#!/usr/bin/env bash
# A second instance cannot have the hot keys the first one holds: it starts
# and runs without them, silently, and the keys keep acting on the first.
. "$(dirname "$0")/lib.sh"

e2e_xvfb 1024x768
e2e_tray
e2e_settings "ComPort=$(e2e_port_name)" "Channels=24" "WorkMode=0"
e2e_start
first=$LUMIVEX_PID
e2e_wait 15 e2e_tray_icon || fail "the first tray icon did not embed"

second_dir="$WORK/second"
mkdir "$second_dir"
printf '[General]\nComPort=%s\nChannels=24\nWorkMode=0\n' "$(e2e_port_name)" >"$second_dir/settings.ini"
cp "$second_dir/settings.ini" "$WORK/second.orig"
(cd "$second_dir" && exec "$LUMIVEX_BIN" >"$second_dir/lumivex.log" 2>&1) &
second=$!
E2E_PIDS+=($second)

icons() {
    local root w parent n=0
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    for w in $(xdotool search --class lumivex 2>/dev/null); do
        parent=$(xwininfo -id "$w" -children 2>/dev/null | awk '/Parent window id:/ {print $4}')
        [ -n "$parent" ] && [ "$((parent))" != "$((root))" ] && n=$((n + 1))
    done
    echo "$n"
}
tries=0
while [ "$(icons)" != 2 ]; do
    tries=$((tries + 1))
    ((tries > 150)) && fail "the second tray icon did not embed"
    sleep 0.1
done
sleep 1
kill -0 "$second" || fail "the second instance ended"

xdotool key ctrl+alt+m
e2e_wait 5 grep -qx "WorkMode=1" "$WORK/settings.ini" || fail "the first instance lost its mode key"
sleep 0.5
cmp -s "$second_dir/settings.ini" "$WORK/second.orig" || fail "the second instance took the mode key"
grep -qi "hot *key\|grab\|BadAccess" "$second_dir/lumivex.log" && fail "the second instance reported the failed grabs"

# Registered once at start: with the first one gone, the second stays without keys.
kill "$first"
e2e_wait 10 bash -c "! kill -0 $first 2>/dev/null" || fail "the first instance did not end"
xdotool key ctrl+alt+m
sleep 1
cmp -s "$second_dir/settings.ini" "$WORK/second.orig" || fail "the second instance took the keys later"
kill -0 "$second" || fail "the second instance ended"
echo PASS
