#!/usr/bin/env bash
# The screen capture through the desktop portal and PipeWire, end to end, on
# GNOME's headless compositor with the real xdg-desktop-portal and a ScreenCast
# back end of the tests' own (portal_screencast.py, no dialog; it bridges to
# the compositor's own screen cast).
#
# The program shows itself on an X display of the test (with a tray host) and
# is told to capture through the portal (LUMIVEX_CAPTURE=portal); the known
# picture is shown by lumivex-viewer, once on the X display for the X11
# shared-memory path and once on the compositor for the portal path. Both
# screens are 1920x1080 at (0, 0), so the frames must be the same bytes.
#
#   1. the X11 path's frame for the picture and 14 zones, some past the edges
#   2. first start: the portal is asked to choose (no token yet), the token is
#      saved, frames equal the X11 path's with the window hidden and shown,
#      and keep coming on a still screen
#   3. a token the portal refuses or does not know leads to a new selection; a second
#      start with the saved token: it reaches the back end as restore data, no
#      new selection
#   4. the cast ended from outside: set up again, frames go on, and follow the
#      screen again; one new set-up, no busy loop. Lights off: the session is
#      closed after a while; on again: restored, exact frames
#   5. no portal on the bus: the error state's line; the program stays up
#
# GNOME's mutter 43 sends no damage lists with its frames (its buffers carry
# only the crop and cursor metadata, even when asked), so here every new
# picture is answered "everything"; portal_damage.sh shows the damage path
# with a stream of its own.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/gnome_session.sh"
: "${LUMIVEX_VIEWER:?LUMIVEX_VIEWER must name the lumivex-viewer binary}"

FRAME=43  # 0xFF and 14 triplets

frames_of() {  # the whole frames of strip NAME, one per line
    od -An -v -tu1 -w$FRAME "$WORK/$1.raw" 2>/dev/null | awk -v n=$FRAME 'NF == n { $1 = $1; print }'
}

frame_count() {
    echo $(($(stat -c %s "$WORK/$1.raw" 2>/dev/null || echo 0) / FRAME))
}

# Whether the last COUNT frames on strip NAME are all EXPECTED.
last_frames_are() {
    local got
    got=$(frames_of "$1" | tail -n "$2")
    [ "$(printf '%s\n' "$got" | grep -c .)" -ge "$2" ] && [ "$(printf '%s\n' "$got" | sort -u)" = "$3" ]
}

# Whether frames after the first SKIP on strip NAME are all EXPECTED (and there are some).
frames_since_are() {
    local got
    got=$(frames_of "$1" | tail -n +"$(($2 + 1))")
    [ -n "$got" ] && [ "$(printf '%s\n' "$got" | sort -u)" = "$3" ]
}

frames_grown() {  # frames_grown NAME SINCE COUNT: COUNT frames more than SINCE
    [ $(($(frame_count "$1") - $2)) -ge "$3" ]
}

last_frame_is_not() {
    local last
    last=$(frames_of "$1" | tail -n 1)
    [ -n "$last" ] && [ "$last" != "$2" ]
}

cpu_ticks() {  # user + system clock ticks of a process
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

zones=(
    # five along the top, the first reaching past the left edge
    Zone_0_0=-5 Zone_0_1=0 Zone_0_2=25 Zone_0_3=10
    Zone_1_0=20 Zone_1_1=0 Zone_1_2=20 Zone_1_3=10
    Zone_2_0=40 Zone_2_1=0 Zone_2_2=20 Zone_2_3=10
    Zone_3_0=60 Zone_3_1=0 Zone_3_2=20 Zone_3_3=10
    Zone_4_0=80 Zone_4_1=-3 Zone_4_2=30 Zone_4_3=13    # past the top and right edges
    # five along the bottom, the last past the bottom and right edges
    Zone_5_0=0 Zone_5_1=90 Zone_5_2=20 Zone_5_3=10
    Zone_6_0=20 Zone_6_1=90 Zone_6_2=20 Zone_6_3=10
    Zone_7_0=40 Zone_7_1=90 Zone_7_2=20 Zone_7_3=10
    Zone_8_0=60 Zone_8_1=90 Zone_8_2=20 Zone_8_3=10
    Zone_9_0=80 Zone_9_1=92 Zone_9_2=25 Zone_9_3=15
    # two on each side, across the quadrants' border
    Zone_10_0=0 Zone_10_1=10 Zone_10_2=10 Zone_10_3=40
    Zone_11_0=0 Zone_11_1=45 Zone_11_2=10 Zone_11_3=45
    Zone_12_0=90 Zone_12_1=10 Zone_12_2=10 Zone_12_3=40
    Zone_13_0=93 Zone_13_1=45 Zone_13_2=10 Zone_13_3=45
)
settings_for() {  # settings_for PORT [more KEY=VALUE]
    local port=$1; shift
    e2e_settings "ComPort=$port" Channels=42 onLumivex=true WorkMode=0 StartMode=0 Delay=40 \
        Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 "${zones[@]}" "$@"
}

e2e_xvfb 1920x1080
e2e_tray

# --- 1. the X11 path: the reference frame
"$LUMIVEX_VIEWER" >"$WORK/viewer-x11.log" 2>&1 &
VIEWER_X11=$!; E2E_PIDS+=($VIEWER_X11)
e2e_wait 20 grep -q ready "$WORK/viewer-x11.log" || fail "the viewer did not show on X11"
x11=lvxX$$
e2e_strip $x11 42
settings_for $x11
e2e_start
e2e_wait 30 frames_grown $x11 0 12 \
    || fail "no frames on the X11 path"
REFERENCE=$(frames_of $x11 | tail -n 5 | sort -u)
[ "$(printf '%s\n' "$REFERENCE" | grep -c .)" = 1 ] || fail "the X11 path's frames differ among themselves: $REFERENCE"
echo "X11 frame: $REFERENCE"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
kill $VIEWER_X11

# --- the headless GNOME session with the portal, and the picture on it
gnome_session_start
gnome_portal_start
gnome_show "$LUMIVEX_VIEWER" >"$WORK/viewer-gnome.log" 2>&1
VIEWER_GNOME=$GNOME_SHOWN_PID
e2e_wait 20 grep -q 'ready 1920x1080' "$WORK/viewer-gnome.log" || fail "the viewer did not show full screen on mutter"

portal_start() {  # the program, capturing through the portal of the GNOME session
    e2e_start LUMIVEX_CAPTURE=portal DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS"
}

# --- 2. first start: a selection, the token saved, the X11 path's frames
p1=lvxP$$
e2e_strip $p1 42
settings_for $p1
portal_start
e2e_wait 60 last_frames_are $p1 5 "$REFERENCE" \
    || fail "portal frames (hidden) differ from the X11 path's: $(frames_of $p1 | tail -n 2)"
grep -q '^select restore=no persist=2 cursor=1 types=1' "$WORK/backend.log" \
    || fail "the first start did not ask for a monitor, hidden cursor, persisting: $(cat "$WORK/backend.log")"
grep -q '^start grant=selection' "$WORK/backend.log" || fail "the first start was no selection"
e2e_wait 10 grep -q '^ScreenCastToken=..*' "$WORK/settings.ini" || fail "no restore token in settings.ini"
TOKEN=$(grep '^ScreenCastToken=' "$WORK/settings.ini")
# One line names the capture chosen at start; nothing else is said on a good start.
[ "$(grep -c '^Screen capture: "portal" *$' "$WORK/lumivex.log")" = 1 ] \
    || fail "the chosen capture was not named once: $(grep 'Screen capture' "$WORK/lumivex.log")"
grep 'Screen capture' "$WORK/lumivex.log" | grep -vq '^Screen capture: "portal" *$' \
    && fail "a capture line on a good start: $(grep 'Screen capture' "$WORK/lumivex.log")"

# A still screen: the compositor sends nothing new, frames keep coming.
before=$(frame_count $p1)
e2e_wait 30 frames_grown $p1 "$before" 50 \
    || fail "frames stopped on a still screen ($before, then $(frame_count $p1))"
frames_since_are $p1 "$before" "$REFERENCE" || fail "frames on a still screen changed"

# The window shown: the whole picture is grabbed, the same frames.
e2e_tray_menu
xdotool key s
e2e_wait 10 e2e_main_window || fail "&Settings did not show the window"
shown=$(frame_count $p1)
e2e_wait 30 frames_grown $p1 "$shown" 10 \
    || fail "no frames with the window shown"
frames_since_are $p1 "$shown" "$REFERENCE" \
    || fail "portal frames (shown) differ from the X11 path's: $(frames_of $p1 | tail -n 2)"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

# --- tokens the portal refuses (not a UUID) or does not know: a new
# selection each, not a stop
for bogus in 0b5e1e7e-not-a-token 3f2504e0-4f89-11d3-9a0c-0305e82c3301; do
    selections=$(grep -c '^start grant=selection' "$WORK/backend.log")
    pb=lvxB$$${bogus:0:4}
    e2e_strip $pb 42
    settings_for $pb ScreenCastToken=$bogus
    portal_start
    e2e_wait 60 last_frames_are $pb 5 "$REFERENCE" || fail "no exact frames after the token $bogus"
    [ "$(grep -c '^start grant=selection' "$WORK/backend.log")" = $((selections + 1)) ] \
        || fail "the token $bogus did not lead to one new selection: $(tail -n 4 "$WORK/backend.log")"
    e2e_wait 10 bash -c "grep '^ScreenCastToken=' '$WORK/settings.ini' | grep -qv $bogus" \
        || fail "the token $bogus was not replaced"
    kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
done
TOKEN=$(grep '^ScreenCastToken=' "$WORK/settings.ini")

# --- 3. second start: the token is restored, no new selection
selections=$(grep -c '^start grant=selection' "$WORK/backend.log")
p2=lvxQ$$
e2e_strip $p2 42
settings_for $p2 "$TOKEN"
portal_start
e2e_wait 60 last_frames_are $p2 5 "$REFERENCE" || fail "no exact frames after the second start"
grep -q '^select restore=yes' "$WORK/backend.log" || fail "the back end saw no restore data: $(cat "$WORK/backend.log")"
grep -q '^start grant=restored' "$WORK/backend.log" || fail "the second start was not restored"
[ "$(grep -c '^start grant=selection' "$WORK/backend.log")" = "$selections" ] || fail "a new selection on the second start"

# --- 4. the desktop ends the cast: set up again, frames go on
starts=$(grep -c '^start grant=' "$WORK/backend.log")
fault=$(frame_count $p2)
kill -USR1 "$BACKEND_PID"
e2e_wait 10 grep -q '^closed-from-outside sessions=1' "$WORK/backend.log" || fail "the back end did not end the cast"
e2e_wait 30 bash -c "[ \$(grep -c '^start grant=' '$WORK/backend.log') -gt $starts ]" \
    || fail "the cast was not set up again: $(tail -n 5 "$WORK/backend.log")"
grep -q 'Screen capture: the screen cast ended, setting it up again:' "$WORK/lumivex.log" \
    || fail "no line about the ended cast"
e2e_wait 30 frames_grown $p2 "$fault" 30 \
    || fail "frames stopped after the cast ended"
frames_since_are $p2 "$fault" "$REFERENCE" || fail "other frames while the cast was set up again"
# The new stream is live: the picture goes away, frames change; it comes back, exact frames again.
kill $VIEWER_GNOME
e2e_wait 30 last_frame_is_not $p2 "$REFERENCE" \
    || fail "the frames did not follow the screen after the new set-up"
gnome_show "$LUMIVEX_VIEWER" >"$WORK/viewer-gnome2.log" 2>&1
e2e_wait 30 last_frames_are $p2 5 "$REFERENCE" || fail "exact frames did not resume"
# No busy loop: the program idles between frames, one set-up was made.
t0=$(cpu_ticks "$LUMIVEX_PID"); s0=$SECONDS
sleep 5
t1=$(cpu_ticks "$LUMIVEX_PID")
share=$(( (t1 - t0) * 100 / ($(getconf CLK_TCK) * (SECONDS - s0)) ))
echo "program after the fault: $share % of one core"
[ "$share" -lt 60 ] || fail "the program uses $share % of a core after the cast ended"
[ "$(grep -c '^start grant=' "$WORK/backend.log")" = $((starts + 1)) ] \
    || fail "more than one new set-up: $(tail -n 6 "$WORK/backend.log")"
kill -0 "$LUMIVEX_PID" || fail "the program died"

# Lights off: nobody grabs, so the session is closed after a while. On again:
# restored from the token, no selection, exact frames.
closes=$(grep -c '^session closed by the client' "$WORK/backend.log")
restores=$(grep -c '^start grant=restored' "$WORK/backend.log")
tray_first_entry() {  # "Off lumivex" while on, "On lumivex" while off
    e2e_tray_menu
    xdotool key Down Return
}
tray_first_entry
e2e_wait 60 bash -c "[ \$(grep -c '^session closed by the client' '$WORK/backend.log') -gt $closes ]" \
    || fail "the session stayed open with the lights off"
off=$(frame_count $p2)
tray_first_entry
e2e_wait 30 frames_grown $p2 "$off" 10 || fail "no frames after switching on again"
e2e_wait 30 last_frames_are $p2 5 "$REFERENCE" || fail "no exact frames after switching on again"
[ "$(grep -c '^start grant=restored' "$WORK/backend.log")" -gt "$restores" ] || fail "switching on again did not restore"
[ "$(grep -c '^start grant=selection' "$WORK/backend.log")" = "$selections" ] || fail "a new selection after switching on"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

# --- 5. no portal on the bus: a bus of its own, with nothing to start on demand
cat >"$WORK/bare-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/bare-bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bare-bus.conf" --nofork --print-address=3 3>"$WORK/bare-bus.address" \
    >"$WORK/bare-bus.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 test -s "$WORK/bare-bus.address" || fail "the bare bus did not start"
p3=lvxR$$
e2e_strip $p3 42
settings_for $p3
e2e_start LUMIVEX_CAPTURE=portal DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$WORK/bare-bus.address")"
e2e_wait 30 grep -q '^Screen capture through the desktop portal failed: ".*ServiceUnknown' "$WORK/lumivex.log" \
    || fail "no line about the missing portal"
sleep 3
kill -0 "$LUMIVEX_PID" || fail "the program ended without a portal"
[ "$(grep -c 'Screen capture through the desktop portal failed' "$WORK/lumivex.log")" = 1 ] \
    || fail "the failure was reported more than once"
[ "$(frame_count $p3)" = 0 ] || fail "frames were sent without a picture"
t0=$(cpu_ticks "$LUMIVEX_PID"); s0=$SECONDS
sleep 3
t1=$(cpu_ticks "$LUMIVEX_PID")
share=$(( (t1 - t0) * 100 / ($(getconf CLK_TCK) * (SECONDS - s0)) ))
[ "$share" -lt 30 ] || fail "the program uses $share % of a core without a portal"
echo PASS
