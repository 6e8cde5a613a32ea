#!/usr/bin/env bash
# Sleep through logind on a private system bus. logind itself cannot run here
# (it needs systemd as the machine's first process), so lamp_services.py
# stands in for it: it hands out "delay" locks through Inhibit and notes when
# they are given back, and emits PrepareForSleep and PrepareForShutdown when
# the test asks.
#
#   1. no logind on the bus: one debug line, and the lights work as before
#   2. the lock taken while the lights are on; PrepareForSleep(true): one dark
#      frame, the port closed, the lock given back; PrepareForSleep(false):
#      the port opened again with its reports, frames again, the lock taken
#      again; switched off: the lock given back; PrepareForShutdown(true) as
#      going to sleep
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 3
raw=$WORK/$port.raw
log=$WORK/lumivex.log
LIT="255 168 168 168"
DARK="255 0 0 0"
frames() { lamp_frame_count "$raw" 4; }
last_frame() { lamp_frames "$raw" 4 | tail -n 1; }

e2e_system_bus

# Lights on at launch, in Backlight mode.
e2e_settings "ComPort=$port" "Channels=3" "WorkMode=1" "Delay=40" "StartMode=3" "onLumivex=true"

# --- 1. no logind
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 lamp_grown "$raw" 4 0 10 || fail "no frames without logind"
[ "$(grep -c 'No logind on the system bus' "$log")" = 1 ] || fail "no single line about the missing logind"
lamp_toggle
e2e_lights_out "$port" || fail "switching off did not close the port without logind"
[ "$(last_frame)" = "$DARK" ] || fail "no dark frame after switching off without logind"
e2e_quit_from_tray || fail "&Quit failed without logind"

# --- 2. the stand-in
locks=$WORK/logind.log
: >"$locks"
lamp_service logind "$locks"
emit() {
    dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
        io.github.lumivex.Test.Emit "boolean:$1" >/dev/null || fail "the stand-in did not emit PrepareForSleep($1)"
}
count() { grep -c -x "$1" "$locks"; }
INHIBIT='inhibit sleep Lumivex .* delay'
taken() { [ "$(grep -c "^$INHIBIT\$" "$locks")" -ge "$1" ]; }
released() { [ "$(count released)" -ge "$1" ]; }

base=$(frames)
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 lamp_grown "$raw" 4 "$base" 10 || fail "no frames with logind"
e2e_wait 10 taken 1 || fail "no delay lock while the lights are on"
grep -q 'No logind' "$log" && fail "logind was not found"
[ "$(count released)" = 0 ] || fail "the lock was given back while the lights are on"
opened=$(grep -c '^= New parameters = $' "$log")

emit true
e2e_wait 10 released 1 || fail "the lock was not given back on PrepareForSleep(true)"
e2e_lights_out "$port" || fail "the port stays open on PrepareForSleep(true)"
[ "$(lamp_frames "$raw" 4 | tail -n 2 | tr '\n' '|')" = "$LIT|$DARK|" ] \
    || fail "not one dark frame after the lit ones before sleep"
asleep=$(frames)
sleep 1.5
[ "$(frames)" = "$asleep" ] || fail "frames while asleep"
[ "$(grep -c "^$INHIBIT\$" "$locks")" = 1 ] || fail "the lock was taken again while asleep"

emit false
e2e_wait 15 lamp_grown "$raw" 4 "$asleep" 10 || fail "no frames after waking"
[ "$(last_frame)" = "$LIT" ] || fail "the frames after waking are not backlight frames"
[ "$(grep -c '^= New parameters = $' "$log")" = $((opened + 1)) ] || fail "waking did not open the port with its reports"
e2e_wait 10 taken 2 || fail "the lock was not taken again after waking"
[ "$(count released)" = 1 ] || fail "the new lock was given back at once"

# switched off: the lock is given back, as the lights no longer need it
lamp_toggle
e2e_lights_out "$port" || fail "switching off after waking did not close the port"
e2e_wait 10 released 2 || fail "switching off did not give the lock back"

# shutting down: as going to sleep
lamp_toggle
e2e_wait 10 taken 3 || fail "switching on again did not take the lock"
on=$(frames)
e2e_wait 15 lamp_grown "$raw" 4 "$on" 10 || fail "no frames after switching on again"
dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
    io.github.lumivex.Test.EmitShutdown boolean:true >/dev/null || fail "the stand-in did not emit PrepareForShutdown"
e2e_wait 10 released 3 || fail "the lock was not given back on PrepareForShutdown(true)"
e2e_lights_out "$port" || fail "the port stays open on PrepareForShutdown(true)"
[ "$(lamp_frames "$raw" 4 | tail -n 2 | tr '\n' '|')" = "$LIT|$DARK|" ] \
    || fail "not one dark frame after the lit ones before shutting down"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
