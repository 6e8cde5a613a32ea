#!/usr/bin/env bash
# scripts/run where there is no display: it starts a virtual one with a tray
# host and a session bus of its own, says how to reach them, and there the
# README's busctl lines reach the program. Stopped, it leaves nothing behind.
# The build folder is the one the tests run from, already up to date, so the
# script's build step finds nothing to do.
. "$(dirname "$0")/lib.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(dirname "$LUMIVEX_BIN")
command -v busctl >/dev/null || { echo "SKIP: busctl is not installed"; exit 77; }

# Not a first start (the window stays hidden); a port that does not exist.
e2e_settings "ComPort=ttyLumivexAbsent" "Channels=24" "WorkMode=1"
(cd "$WORK" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS LUMIVEX_BUILD_DIR="$build" \
    "$top/scripts/run" >"$WORK/run.out" 2>"$WORK/run.err") &
run=$!
E2E_PIDS+=($run)

# The line to paste into another terminal.
e2e_wait 120 grep -q '^    export DISPLAY=:[0-9]* DBUS_SESSION_BUS_ADDRESS=unix:path=/' "$WORK/run.err" \
    || fail "scripts/run said nothing of its display and bus: $(cat "$WORK/run.err")"
reach=$(grep '^    export DISPLAY=' "$WORK/run.err")
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
eval "$reach"
socket=${DBUS_SESSION_BUS_ADDRESS#unix:path=}
[ -S "$socket" ] || fail "no bus at $socket"
xdpyinfo >/dev/null 2>&1 || fail "the display $DISPLAY does not answer"

# The README's lines, as written there.
state() {
    busctl --user get-property io.github.lumivex.Lumivex /io/github/lumivex/Lumivex io.github.lumivex.Lumivex State
}
e2e_wait 30 state || fail "the program is not on the bus: $(state 2>&1)"
[ "$(state)" = 's "off"' ] || fail "State: $(state)"
busctl --user call io.github.lumivex.Lumivex /io/github/lumivex/Lumivex io.github.lumivex.Lumivex Toggle \
    || fail "Toggle was refused"
# The port does not exist: switching on ends in the error state.
e2e_wait 10 bash -c '[ "$(busctl --user get-property io.github.lumivex.Lumivex /io/github/lumivex/Lumivex io.github.lumivex.Lumivex State)" = "s \"error\"" ]' \
    || fail "after Toggle, State: $(state)"
# Its tray icon is in the virtual display's tray.
e2e_wait 10 e2e_tray_icon || fail "no tray icon on $DISPLAY"

# Stopped: the display, the bus and the program go.
program=$(busctl --user status io.github.lumivex.Lumivex | awk -F= '/^PID=/ {print $2}')
[ -n "$program" ] && kill -0 "$program" || fail "no process owns the program's name"
# The virtual display and its helpers: the processes whose errors go to the
# script's runtime folder (the display's number may be another's soon after).
runtime=$(dirname "$socket")
helpers=()
for fd in /proc/[0-9]*/fd/2; do
    case $(readlink "$fd" 2>/dev/null) in "$runtime"/*) pid=${fd#/proc/}; helpers+=("${pid%%/*}") ;; esac
done
[ ${#helpers[@]} -ge 1 ] || fail "no virtual display found for scripts/run"
kill -TERM "$run"
e2e_wait 15 bash -c "! kill -0 $run 2>/dev/null" || fail "scripts/run did not end"
e2e_wait 5 bash -c "! kill -0 $program 2>/dev/null" || fail "the program outlived scripts/run"
[ ! -e "$socket" ] || fail "the bus's socket is left"
for pid in "${helpers[@]}"; do
    kill -0 "$pid" 2>/dev/null && fail "$(tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c1-40) outlived scripts/run"
done
echo PASS
