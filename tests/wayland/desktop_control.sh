#!/usr/bin/env bash
# The program's interface on the session bus of a Wayland desktop: each
# method's effect on the frames and on settings.ini, the properties and their
# change signals, and a second start that leaves the name with the first one.
. "$(dirname "$0")/desktop_session.sh"
. "$(dirname "$0")/desktop_control_checks.sh"

port=ttyLvxC$$
desk_bus
desk_sway
desk_tray
desk_strip "$port" 3
desk_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40"
desk_start
pid=$LUMIVEX_PID

CTL_AS=("${DESK_AS[@]}")
CTL_PORT=$port
CTL_RAW=$DESK_RAW
CTL_INI=$WORK/settings.ini
ctl_second() {
    mkdir -m 0755 "$WORK/second"
    desk_user cp "$WORK/settings.ini" "$WORK/second/" 2>/dev/null || cp "$WORK/settings.ini" "$WORK/second/"
    [ "$(id -u)" = 0 ] && chown -R "$DESK_USER:" "$WORK/second"
    cd "$WORK/second" || fail "no second folder"
    "${DESK_AS[@]}" "$WORK/bin/lumivex" >"$WORK/second.log" 2>&1 &
    CTL_SECOND_PID=$!
    DESK_PIDS+=($CTL_SECOND_PID)
    cd - >/dev/null || true
}
ctl_run_checks
kill -0 "$pid" || fail "the program ended"
echo PASS
