#!/usr/bin/env bash
# One Lumivex per user and display: a second one started while one runs (from
# another folder too) shows the running one's window and ends with exit code
# 0 and one line on standard error, leaving one tray icon. Without a session
# bus the lock file in the runtime folder decides; the lock of a Lumivex that
# was killed does not keep the next one from starting.
. "$(dirname "$0")/lib.sh"

icons() { e2e_tray_icons | wc -l; }

second_dir=$WORK/second
mkdir "$second_dir"
printf '[General]\nComPort=%s\nChannels=24\n' "$(e2e_port_name)" >"$second_dir/settings.ini"

# A second start: exit code 0, one line on standard error, the first one's
# window shown and still one icon.
second_start() { # CASE
    [ -z "$(e2e_main_window)" ] || fail "$1: the window is shown before the second start"
    local rc=0
    (cd "$second_dir" && exec timeout 30 "$LUMIVEX_BIN" >"$WORK/second.out" 2>"$WORK/second.err") || rc=$?
    [ "$rc" = 0 ] || { cat "$WORK/second.err" >&2; fail "$1: the second start ended with $rc, expected 0"; }
    [ "$(grep -c . "$WORK/second.err")" = 1 ] || { cat "$WORK/second.err" >&2; fail "$1: not one line on standard error"; }
    grep -q "^lumivex: Lumivex already runs on this desktop .*; its window is shown\.$" "$WORK/second.err" \
        || fail "$1: the line says: $(cat "$WORK/second.err")"
    [ ! -s "$WORK/second.out" ] || fail "$1: the second start wrote on standard output"
    e2e_wait 15 e2e_main_window || fail "$1: the running one's window was not shown"
    [ "$(icons)" = 1 ] || fail "$1: $(icons) tray icons"
    kill -0 "$LUMIVEX_PID" || fail "$1: the first one ended"
    cmp -s "$second_dir/settings.ini" <(printf '[General]\nComPort=%s\nChannels=24\n' "$(e2e_port_name)") \
        || fail "$1: the second start changed its folder's settings"
}

first_start() { # CASE
    e2e_settings "ComPort=$(e2e_port_name)" "Channels=24"
    e2e_start
    e2e_wait 15 e2e_tray_icon || fail "$1: the tray icon did not embed"
    sleep 0.5
}

first_stop() {
    kill "$LUMIVEX_PID"
    wait "$LUMIVEX_PID"
}

e2e_xvfb 1024x768
e2e_tray

# --- no session bus: the lock file decides
first_start "lock file"
lock=$XDG_RUNTIME_DIR/lumivex-x11_${DISPLAY#:}.lock
[ -f "$lock" ] || fail "no lock file $lock"
second_start "lock file"
# Killed, the first one leaves its lock and socket behind: the next start
# takes them over, and a start after it finds it.
kill -9 "$LUMIVEX_PID"
wait "$LUMIVEX_PID" 2>/dev/null
[ -f "$lock" ] || fail "the killed one took its lock file along"
first_start "after a kill"
[ -z "$(e2e_main_window)" ] || fail "after a kill: the window is shown"
second_start "after a kill"
first_stop
[ ! -e "$lock" ] || fail "the lock file stays after the end"

# --- a session bus: its name decides
e2e_session_bus
first_start "session bus"
e2e_wait 10 dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
    string:"io.github.lumivex.Lumivex.Display.x11_${DISPLAY#:}" || fail "session bus: the display's name is not taken"
second_start "session bus"
first_stop
echo PASS
