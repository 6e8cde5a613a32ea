#!/usr/bin/env bash
# The program's interface on the session bus on X11: on a private bus with no
# StatusNotifier watcher (so the icon stays in the XEmbed tray), each method's
# effect on the frames and on settings.ini, the properties and their change
# signals, and a second start that leaves the name with the first one.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../wayland/desktop_control_checks.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 3

e2e_session_bus

e2e_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed in the XEmbed tray"
pid=$LUMIVEX_PID

CTL_AS=()
CTL_PORT=$port
CTL_RAW=$WORK/$port.raw
CTL_INI=$WORK/settings.ini
ctl_second() {
    mkdir "$WORK/second"
    cp "$WORK/settings.ini" "$WORK/second/"
    (cd "$WORK/second" && exec "$LUMIVEX_BIN" >"$WORK/second.log" 2>&1) &
    CTL_SECOND_PID=$!
    E2E_PIDS+=($CTL_SECOND_PID)
}
ctl_run_checks

# the XEmbed tray still wants a double-click: a single click does nothing
icon=$(e2e_tray_icon)
before=$(stat -c %s "$CTL_RAW")
xdotool mousemove --window "$icon" 8 8 click 1
sleep 1.5
[ "$(stat -c %s "$CTL_RAW")" = "$before" ] || fail "a single click on the XEmbed tray sent frames"
port_held "$pid" "$(readlink -f "/dev/$port")" && fail "a single click on the XEmbed tray opened the port"
kill -0 "$pid" || fail "the program ended"

# The same user's Lumivex on another display shares the bus: it runs, with a
# tray of its own, silently without the name, which stays with the first.
owner=$(ctl_owner)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 800x600x24 3>"$WORK/display2" 2>"$WORK/xvfb2.log" &
E2E_PIDS+=($!)
e2e_wait 20 test -s "$WORK/display2" || fail "the second display did not start"
other_display=":$(head -n 1 "$WORK/display2")"
DISPLAY=$other_display trayer --edge top --align right --widthtype pixel --width 200 --height 32 \
    --SetDockType true --transparent false >"$WORK/trayer2.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 env DISPLAY="$other_display" xdotool search --class trayer || fail "no tray on the second display"
mkdir "$WORK/other"
cp "$WORK/settings.ini" "$WORK/other/"
(cd "$WORK/other" && DISPLAY=$other_display exec "$LUMIVEX_BIN" >"$WORK/other.log" 2>&1) &
other=$!
E2E_PIDS+=($other)
e2e_wait 15 env DISPLAY="$other_display" xdotool search --class lumivex || fail "no Lumivex on the second display"
sleep 2
kill -0 "$other" || { cat "$WORK/other.log" >&2; fail "the Lumivex on another display ended"; }
[ "$(ctl_owner)" = "$owner" ] || fail "the name changed hands"
grep -qiE 'd-?bus|io\.github\.lumivex\.Lumivex ' "$WORK/other.log" \
    && fail "the Lumivex on another display did not run without the interface silently"
ctl_call Toggle || fail "the first one does not answer with another display's Lumivex running"
kill "$other"
wait "$other" || fail "the Lumivex on another display did not end cleanly"
echo PASS
