#!/usr/bin/env bash
# On X11 with a StatusNotifierItem host on the session bus (as on KDE Plasma),
# the icon goes there instead of an XEmbed tray, and one activation (there is
# no double-click there) switches the lights on and off.
. "$(dirname "$0")/lib.sh"
sni() { /usr/bin/python3 "$(dirname "$0")/../wayland/desktop_sni.py" "$@"; }

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_strip "$port" 3

e2e_session_bus
sni serve >"$WORK/sni.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 20 grep -q '^ready' "$WORK/sni.log" || fail "the tray host did not start"

e2e_settings "ComPort=$port" "Channels=3" "StartMode=1" "Delay=40"
e2e_start
e2e_wait 30 sni item || fail "the icon did not register with the StatusNotifierItem host"
e2e_tray_icon && fail "the icon was also embedded as an XEmbed icon"
raw="$WORK/$port.raw"

sni activate || fail "Activate failed"
e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge 40 ]" || fail "no frames after one activation"
sni activate || fail "Activate failed"
e2e_lights_out "$port" || fail "the port stays open after the second activation"
stopped=$(stat -c %s "$raw")
sleep 1
[ "$(stat -c %s "$raw")" = "$stopped" ] || fail "frames still arrive after the second activation"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
