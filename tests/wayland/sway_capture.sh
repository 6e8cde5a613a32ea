#!/usr/bin/env bash
# The real program on a wlroots compositor (headless sway) against the X11
# path (Xvfb) with the same known picture and the same zones: the frames on
# the strip must be byte-equal, with the window hidden (only the zones'
# rectangles are copied) and shown (the whole screen), zones past the
# screen's edges included. The program runs as a native Wayland client and
# picks the direct screen copy on its own; a still screen keeps the frames
# coming at the refresh rate. Run on the toolkit's X11 platform through
# sway's XWayland, it takes the direct copy too (an X11 grab there is black).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/sway_session.sh"
sway_require

# 14 zones along the edges; 4, 9, 12 and 13 reach past the right or bottom edge.
zones=(
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=20 Zone_0_3=10
    Zone_1_0=20 Zone_1_1=0 Zone_1_2=20 Zone_1_3=10
    Zone_2_0=40 Zone_2_1=0 Zone_2_2=20 Zone_2_3=10
    Zone_3_0=60 Zone_3_1=0 Zone_3_2=20 Zone_3_3=10
    Zone_4_0=85 Zone_4_1=0 Zone_4_2=30 Zone_4_3=10
    Zone_5_0=0 Zone_5_1=90 Zone_5_2=20 Zone_5_3=10
    Zone_6_0=20 Zone_6_1=90 Zone_6_2=20 Zone_6_3=10
    Zone_7_0=40 Zone_7_1=90 Zone_7_2=20 Zone_7_3=10
    Zone_8_0=60 Zone_8_1=90 Zone_8_2=20 Zone_8_3=10
    Zone_9_0=80 Zone_9_1=95 Zone_9_2=20 Zone_9_3=20
    Zone_10_0=0 Zone_10_1=10 Zone_10_2=10 Zone_10_3=40
    Zone_11_0=0 Zone_11_1=50 Zone_11_2=10 Zone_11_3=40
    Zone_12_0=93 Zone_12_1=10 Zone_12_2=10 Zone_12_3=40
    Zone_13_0=93 Zone_13_1=50 Zone_13_2=10 Zone_13_3=60
)
neutral=(Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 WorkMode=0 StartMode=0
    onLumivex=true Delay=40)

# The last of the frames of SIZE bytes on strip NAME after byte FROM, once
# the last 8 of them are equal; fails while they are not.
settled() {
    local name=$1 size=$2 from=${3:-0} last
    last=$(tail -c +"$((from + 1))" "$WORK/$name.raw" 2>/dev/null | od -An -v -tu1 -w"$size" \
        | awk -v n="$size" 'NF == n && $1 == 255 { $1 = $1; print }' | tail -n 8)
    [ "$(printf '%s\n' "$last" | grep -c .)" -ge 8 ] || return 1
    [ "$(printf '%s\n' "$last" | sort -u | wc -l)" = 1 ] || return 1
    printf '%s\n' "$last" | tail -n 1
}

bytes() { stat -c %s "$WORK/$1.raw" 2>/dev/null || echo 0; }

# A frame boundary at or after the current end of strip NAME's bytes.
boundary() { local b; b=$(bytes "$1"); echo $(( (b + $2 - 1) / $2 * $2 )); }

stop_program() {
    kill "$LUMIVEX_PID" 2>/dev/null
    e2e_wait 10 bash -c "! kill -0 $LUMIVEX_PID 2>/dev/null"
}

# ---- X11: the shared-memory capture on Xvfb ----------------------------------
e2e_xvfb 1920x1080
e2e_tray
env QT_QPA_PLATFORM=xcb "$LUMIVEX_VIEWER" >"$WORK/xviewer.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 30 grep -q ready "$WORK/xviewer.log" || fail "the picture did not appear on X11"

e2e_strip xh$$ 42
e2e_settings "ComPort=xh$$" Channels=42 "${neutral[@]}" "${zones[@]}"
e2e_start
e2e_wait 60 settled xh$$ 43 || fail "X11, hidden: the frames did not settle"
x11_hidden=$(settled xh$$ 43)
grep -q 'Screen capture: "shm"' "$WORK/lumivex.log" || fail "X11 did not choose shared memory"
stop_program

# Shown: a first start (no Channels key: 24 channels, 8 zones) shows the
# window; it is moved off the screen so that the picture stays whole.
e2e_strip xs$$ 24
e2e_settings "ComPort=xs$$" "${neutral[@]}" "${zones[@]}"
e2e_start
e2e_wait 30 e2e_main_window || fail "X11: the window is not shown on the first start"
xdotool windowmove "$(e2e_main_window)" 5000 5000
from=$(boundary xs$$ 25)
e2e_wait 60 settled xs$$ 25 "$from" || fail "X11, shown: the frames did not settle"
x11_shown=$(settled xs$$ 25 "$from")
stop_program
echo "X11 hidden: $x11_hidden"
echo "X11 shown:  $x11_shown"

# The picture is not trivial: the zones differ from each other.
[ "$(echo "$x11_hidden" | cut -d' ' -f2- | xargs -n3 | sort -u | wc -l)" -ge 10 ] \
    || fail "the known picture gives too few distinct zone colours: $x11_hidden"

# ---- sway: the direct screen copy ---------------------------------------------
sway_start 1920x1080
sway_tray
sway_viewer

mkdir -p "$WORK/wh"
e2e_strip wh$$ 42
chown "$SWAY_UID" "$(readlink -f "/dev/wh$$")"
e2e_settings "ComPort=wh$$" Channels=42 "${neutral[@]}" "${zones[@]}"
mv "$WORK/settings.ini" "$WORK/wh/"
sway_lumivex "$WORK/wh"
e2e_wait 60 settled wh$$ 43 || fail "sway, hidden: the frames did not settle: $(tail -n 20 "$WORK/wh/lumivex.log")"
sway_hidden=$(settled wh$$ 43)
echo "sway hidden: $sway_hidden"
[ "$sway_hidden" = "$x11_hidden" ] || fail "sway, hidden: frame differs from X11's"
[ "$(grep -c 'Screen capture: ' "$WORK/wh/lumivex.log")" = 1 ] \
    && grep -q 'Screen capture: "wlr-screencopy"' "$WORK/wh/lumivex.log" \
    || fail "sway: the capture line is not the direct copy's, once: $(grep 'Screen capture' "$WORK/wh/lumivex.log")"

# A still screen: the frames keep coming at the refresh rate (a capture that
# waits for changes would send none). 25 more frames, generous time.
at_least() { [ "$(bytes "$1")" -ge "$2" ]; }
start=$(bytes wh$$)
e2e_wait 30 at_least wh$$ $((start + 25 * 43)) || fail "sway: a still screen stopped the frames"
[ "$(settled wh$$ 43 "$(( (start + 42) / 43 * 43 ))")" = "$x11_hidden" ] \
    || fail "sway: the later frames are not the same"
stop_program

# Shown: a first start shows the window. Out of sight on sway's scratchpad,
# the program still counts it as shown and copies the whole screen.
mkdir -p "$WORK/ws"
e2e_strip ws$$ 24
chown "$SWAY_UID" "$(readlink -f "/dev/ws$$")"
e2e_settings "ComPort=ws$$" "${neutral[@]}" "${zones[@]}"
mv "$WORK/settings.ini" "$WORK/ws/"
sway_lumivex "$WORK/ws"
e2e_wait 30 sway_window Lumivex || fail "sway: the window is not shown on the first start"
sway_swaymsg '[title="^Lumivex$"] move scratchpad' >/dev/null || fail "sway: cannot move the window away"
from=$(boundary ws$$ 25)
e2e_wait 60 settled ws$$ 25 "$from" || fail "sway, shown: the frames did not settle"
sway_shown=$(settled ws$$ 25 "$from")
echo "sway shown:  $sway_shown"
[ "$sway_shown" = "$x11_shown" ] || fail "sway, shown: frame differs from X11's"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
stop_program

# ---- sway with XWayland: the program on the toolkit's X11 platform ------------
# Its X server is XWayland, whose grab would see only X clients: it must take
# the compositor's screen copy all the same, and send the same frames.
if command -v Xwayland >/dev/null; then
    sway_stop
    rm -rf "$SWAY_DIR"
    SWAY_XWAYLAND=enable sway_start 1920x1080
    sway_tray
    sway_viewer
    mkdir -p "$WORK/wx"
    e2e_strip wx$$ 42
    chown "$SWAY_UID" "$(readlink -f "/dev/wx$$")"
    e2e_settings "ComPort=wx$$" Channels=42 "${neutral[@]}" "${zones[@]}"
    mv "$WORK/settings.ini" "$WORK/wx/"
    sway_lumivex "$WORK/wx" QT_QPA_PLATFORM=xcb DISPLAY="$SWAY_X11_DISPLAY"
    e2e_wait 60 settled wx$$ 43 || fail "XWayland: the frames did not settle: $(tail -n 20 "$WORK/wx/lumivex.log")"
    xwayland_hidden=$(settled wx$$ 43)
    echo "XWayland hidden: $xwayland_hidden"
    grep -q 'Screen capture: "wlr-screencopy"' "$WORK/wx/lumivex.log" \
        || fail "XWayland: not the direct copy: $(grep 'Screen capture' "$WORK/wx/lumivex.log")"
    [ "$xwayland_hidden" = "$x11_hidden" ] || fail "XWayland: frame differs from X11's"
    stop_program
else
    echo "XWayland is not installed (see scripts/deps): its case is not run"
fi
echo PASS
