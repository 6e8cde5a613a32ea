#!/usr/bin/env bash
# scripts/run without a display, stopped with Ctrl+C as the README says: the
# program ends as its "&Quit" does (the strip's last frame dark) before the
# virtual display and the tray host go, and nothing of the three is left.
# Ctrl+C is what a terminal sends: SIGINT to the script's process group.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"

top=$(cd "$(dirname "$0")/../.." && pwd)
# scripts/run starts the program of the build folder it is given: the one under test.
build=$(dirname "$(readlink -f "$LUMIVEX_BIN")")

port=$(e2e_port_name)
e2e_strip "$port" 3
raw=$WORK/$port.raw
e2e_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40" "onLumivex=true"

# A process group of its own, as a terminal's foreground job has.
unset DISPLAY WAYLAND_DISPLAY
set -m
(cd "$WORK" && LUMIVEX_BUILD_DIR="$build" exec "$top/scripts/run" >"$WORK/run.out" 2>"$WORK/run.err") &
run=$!
set +m
E2E_PIDS+=($run)

e2e_wait 120 lamp_grown "$raw" 4 0 5 || { tail -n 20 "$WORK/run.err" >&2; fail "no lit frames from scripts/run"; }
grep -q '^Lumivex runs on display :[0-9]* ' "$WORK/run.err" || fail "scripts/run did not say its display"
dev=$(readlink -f "/dev/$port")
program=
for fd in /proc/[0-9]*/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$dev" ] || continue
    pid=${fd#/proc/}; pid=${pid%%/*}
    [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$LUMIVEX_BIN")" ] && program=$pid && break
done
[ -n "$program" ] || fail "no lumivex holds the strip"
# The virtual display and the tray host: the processes whose output goes to
# the script's runtime folder, which the program was given as its own.
runtime=$(tr '\0' '\n' <"/proc/$program/environ" | sed -n 's/^XDG_RUNTIME_DIR=//p')
[ -n "$runtime" ] || fail "no runtime folder in the program's environment"
helpers=()
for fd in /proc/[0-9]*/fd/2; do
    case $(readlink "$fd" 2>/dev/null) in "$runtime"/*) pid=${fd#/proc/}; helpers+=("${pid%%/*}") ;; esac
done
[ ${#helpers[@]} -ge 1 ] || fail "no virtual display found for scripts/run"

kill -INT -- -"$run"
e2e_wait 30 bash -c "! kill -0 $run 2>/dev/null" || fail "scripts/run did not end after Ctrl+C"
wait "$run"; rc=$?
[ "$rc" = 130 ] || fail "scripts/run ended with $rc after Ctrl+C, expected 130"
kill -0 "$program" 2>/dev/null && fail "the program outlived scripts/run"
grep -q "Quit on signal SIGTERM" "$WORK/run.err" || { tail -n 20 "$WORK/run.err" >&2; fail "the program did not end through its signal"; }
lamp_still "$raw" || fail "frames keep coming after the end"
[ "$(lamp_frames "$raw" 4 | tail -n 1)" = "255 0 0 0" ] \
    || fail "the last frame is not dark: $(lamp_frames "$raw" 4 | tail -n 2 | tr '\n' '|')"
for pid in "${helpers[@]}"; do
    kill -0 "$pid" 2>/dev/null && fail "$(tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c1-40) outlived scripts/run"
done
[ ! -e "$runtime" ] || fail "scripts/run left $runtime behind"
echo PASS
