#!/usr/bin/env bash
# A second Lumivex on the same display, another user's (a Lumivex of the same
# user ends and shows the first one's window, see second_instance.sh), cannot
# have the hot keys the first one holds: it starts and runs without them,
# silently, and the keys keep acting on the first.
#
# Run as root with LUMIVEX_TEST_USER (scripts/test does so), the second one is
# that user's. Otherwise it runs as the caller with a runtime folder of its
# own and no session bus, which is all that tells another user's Lumivex
# apart from the first one's view.
. "$(dirname "$0")/lib.sh"

e2e_xvfb 1024x768
e2e_tray
e2e_settings "ComPort=$(e2e_port_name)" "Channels=24" "WorkMode=0"
e2e_start
first=$LUMIVEX_PID
e2e_wait 15 e2e_tray_icon || fail "the first tray icon did not embed"

second_dir="$WORK/second"
mkdir -m 0755 "$second_dir" "$second_dir/run"
chmod 0700 "$second_dir/run"
printf '[General]\nComPort=%s\nChannels=24\nWorkMode=0\n' "$(e2e_port_name)" >"$second_dir/settings.ini"
cp "$second_dir/settings.ini" "$WORK/second.orig"
other=(env XDG_RUNTIME_DIR="$second_dir/run")
second_bin=$LUMIVEX_BIN
if [ "$(id -u)" = 0 ] && [ -n "${LUMIVEX_TEST_USER:-}" ] && command -v setpriv >/dev/null; then
    # The user's own copy of the program: the build tree may lie where only root can read.
    chmod 0711 "$WORK"
    install -m 0755 "$LUMIVEX_BIN" "$second_dir/lumivex"
    second_bin=./lumivex
    chown -R "$LUMIVEX_TEST_USER:" "$second_dir"
    other=(setpriv --reuid="$(id -u "$LUMIVEX_TEST_USER")" --regid="$(id -g "$LUMIVEX_TEST_USER")" --init-groups
        env HOME="$second_dir" XDG_RUNTIME_DIR="$second_dir/run")
fi
(cd "$second_dir" && exec "${other[@]}" "$second_bin" >"$second_dir/lumivex.log" 2>&1) &
second=$!
E2E_PIDS+=($second)

icons() { e2e_tray_icons | wc -l; }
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
