#!/usr/bin/env bash
# "&Quit" with the window open ends the program, lit lights going dark first,
# with exit code 0: from the XEmbed tray's menu (chosen with its key, and
# with the mouse, the entry highlighted and then clicked) and from the
# StatusNotifierItem menu through its host.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"
sni() { /usr/bin/python3 "$(dirname "$0")/../wayland/desktop_sni.py" "$@"; }

LIT="255 168 168 168"
DARK="255 0 0 0"

# Lights on in Backlight (one LED), the window shown; $port, $raw set.
start_lit() { # CASE
    port=ttyLvxQ$1$$
    e2e_strip "$port" 3
    raw=$WORK/$port.raw
    e2e_settings "ComPort=$port" "Channels=3" "StartMode=3" "WorkMode=1" "Delay=40" "onLumivex=true"
    e2e_start
    e2e_wait 30 lamp_grown "$raw" 4 0 5 || fail "$1: no frames with the lights on"
}

# The program is gone with exit code 0 and the strip's last frame is dark.
ended_dark() { # CASE
    e2e_wait 15 bash -c "! kill -0 $LUMIVEX_PID" || fail "$1: &Quit with the window open did not end the program"
    wait "$LUMIVEX_PID"; local rc=$?
    [ "$rc" = 0 ] || fail "$1: exit code $rc after &Quit, expected 0"
    lamp_still "$raw" || fail "$1: frames keep coming after the end"
    [ "$(lamp_frames "$raw" 4 | tail -n 1)" = "$DARK" ] \
        || fail "$1: the last frame is not dark: $(lamp_frames "$raw" 4 | tail -n 2 | tr '\n' '|')"
    lamp_frames "$raw" 4 | grep -qx "$LIT" || fail "$1: no lit frame before the end"
}

e2e_xvfb 1024x768
e2e_tray

# --- XEmbed tray, the entry's key
start_lit key
e2e_wait 15 e2e_tray_icon || fail "key: the tray icon did not embed"
# The window open, as a user who opened it with "&Settings".
e2e_tray_menu
xdotool key s
e2e_wait 15 e2e_main_window || fail "key: &Settings did not show the window"
e2e_quit_from_tray
ended_dark key
[ -z "$(e2e_main_window)" ] || fail "key: the window outlived the program"

# --- XEmbed tray, the entry highlighted with the mouse, then clicked
start_lit mouse
e2e_wait 15 e2e_tray_icon || fail "mouse: the tray icon did not embed"
e2e_tray_menu
xdotool key s
e2e_wait 15 e2e_main_window || fail "mouse: &Settings did not show the window"
e2e_tray_menu
menu=$(e2e_menu_window) || fail "mouse: no menu window"
height=$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')
width=$(xwininfo -id "$menu" | awk '/Width:/ {print $2}')
# "&Quit" is the last entry.
xdotool mousemove --window "$menu" $((width / 2)) $((height - 8))
sleep 0.5
xdotool click 1
ended_dark mouse

# --- StatusNotifierItem host on the session bus, its menu's events
e2e_session_bus
sni serve >"$WORK/sni.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 20 grep -q '^ready' "$WORK/sni.log" || fail "the StatusNotifierItem host did not start"
start_lit sni
e2e_wait 30 sni item || fail "sni: the icon did not register with the host"
sni click "Settings" || fail "sni: no &Settings entry"
e2e_wait 15 e2e_main_window || fail "sni: &Settings did not show the window"
sni click "Quit" || fail "sni: no &Quit entry"
ended_dark sni
echo PASS
