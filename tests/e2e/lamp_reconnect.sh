#!/usr/bin/env bash
# The controller comes back: the strip's pseudo-terminal and its /dev link go
# away while the lights are on (the error state, read through the program's
# bus interface), and when a strip is linked under the same name again the
# lights come back by themselves, without any click, within 3 s. Switched off
# by hand while the port is away, nothing reopens when it returns.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_session_bus
e2e_strip "$port" 3
log=$WORK/lumivex.log
LIT="255 168 168 168"

# A strip linked as /dev/$port again, its bytes in RAW.
strip_again() {
    "$LUMIVEX_STRIP" --link "/dev/$port" --channels 3 --raw "$1" >"$1.log" 2>&1 &
    E2E_PIDS+=($!)
    eval "E2E_STRIP_PID_${port}=$!"
    e2e_wait 10 test -L "/dev/$port" || fail "the strip's link did not come back"
}

e2e_settings "ComPort=$port" "Channels=3" "WorkMode=1" "Delay=40" "StartMode=3" "onLumivex=true"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 lamp_grown "$WORK/$port.raw" 4 0 10 || fail "no frames at launch"
e2e_wait 10 lamp_state_is on || fail "State is not on ($(lamp_state))"

# --- the strip goes away while on, and comes back
e2e_strip_stop "$port"
e2e_wait 10 bash -c "! test -e /dev/$port" || fail "the strip's link stayed"
e2e_wait 10 grep -q "^Serial device  \"$port\" lost, port closed: " "$log" || fail "the loss was not noticed"
e2e_wait 5 lamp_state_is error || fail "State is not error while the port is away ($(lamp_state))"
sleep 1
[ "$(lamp_state)" = error ] || fail "State left error while the port is still away"
opened=$(grep -c '^= New parameters = $' "$log")

strip_again "$WORK/again.raw"
returned=$SECONDS
e2e_wait 3 lamp_grown "$WORK/again.raw" 4 0 1 || fail "no frames within 3 s of the port's return"
e2e_wait 10 lamp_grown "$WORK/again.raw" 4 0 10 || fail "frames stopped after the port's return"
echo "frames again after $((SECONDS - returned)) s"
[ "$(lamp_frames "$WORK/again.raw" 4 | tail -n 1)" = "$LIT" ] || fail "the frames after the return are not backlight frames"
[ "$(grep -c '^= New parameters = $' "$log")" = $((opened + 1)) ] || fail "the port was not reopened once with its reports"
[ "$(lamp_state)" = on ] || fail "State is not on after the port's return ($(lamp_state))"

# --- away again, and switched off by hand meanwhile: nothing reopens
e2e_strip_stop "$port"
e2e_wait 10 bash -c "! test -e /dev/$port" || fail "the strip's link stayed the second time"
e2e_wait 5 lamp_state_is error || fail "State is not error the second time ($(lamp_state))"
lamp_call SwitchOff
[ "$(lamp_state)" = off ] || fail "State is not off after switching off by hand ($(lamp_state))"
opened=$(grep -c '^= New parameters = $' "$log")
strip_again "$WORK/third.raw"
sleep 4
[ ! -s "$WORK/third.raw" ] || fail "frames after the port's return although switched off by hand"
port_held "$LUMIVEX_PID" "$(readlink -f "/dev/$port")" && fail "the port was opened although switched off by hand"
[ "$(grep -c '^= New parameters = $' "$log")" = "$opened" ] || fail "the port was reopened although switched off by hand"
[ "$(lamp_state)" = off ] || fail "State is not off after the port's return ($(lamp_state))"

# switching on by hand works as ever
lamp_call SwitchOn
e2e_wait 10 lamp_grown "$WORK/third.raw" 4 0 10 || fail "switching on by hand sent no frames"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
