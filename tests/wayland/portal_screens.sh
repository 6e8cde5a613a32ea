#!/usr/bin/env bash
# The portal capture with two monitors (tst_portal_screens) on GNOME's
# headless compositor with two virtual monitors of different sizes, the real
# xdg-desktop-portal and the tests' back end granting both; then the program
# itself with a light on each monitor, each monitor showing a picture of
# rectangles of its own: both lights' frames byte-equal to the colours
# tests/e2e/leds_expect.py works out from the pictures. The program lives on
# an X display of the test whose RandR monitors have the virtual monitors'
# names and places (its screens), and reads them through the portal.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/gnome_session.sh"
. "$(dirname "$0")/../e2e/light_frames.sh"
: "${LUMIVEX_SCREENS_TEST:?LUMIVEX_SCREENS_TEST must name the tst_portal_screens binary}"
: "${LUMIVEX_VIEWER:?LUMIVEX_VIEWER must name the lumivex-test-viewer binary}"
here=$(dirname "$0")

GNOME_MONITORS="1920x1080 1280x1024"
GNOME_CONNECTORS=Meta-0,Meta-1
gnome_session_start
gnome_portal_start
gnome_env QT_QPA_PLATFORM=offscreen LUMIVEX_BACKEND_LOG="$WORK/backend.log" "$LUMIVEX_SCREENS_TEST" \
    || fail "tst_portal_screens failed: $(cat "$WORK/backend.log")"
cat "$WORK/backend.log"

# ---- the program: a light on each monitor --------------------------------------
joined() { local IFS=,; echo "$*"; }

# Each monitor's picture in its own coordinates.
picture0=(960x540+0+0=c86432 960x540+960+0=0000ff 960x540+0+540=0a141e 960x540+960+540=ffffff 150x1080+1770+0=123456)
picture1=(1280x400+0+0=40ff80 1280x624+0+400=802010 90x1024+0+0=f0e0d0 400x80+800+944=00c0ff)
first=4,2,4,2,0,bottom-left,clockwise,10
second=6,4,6,4,0,top-left,clockwise,8
body0=$(python3 "$here/../e2e/leds_expect.py" 1920x1080 "$(joined "${picture0[@]}")" "$first" RGB)
body1=$(python3 "$here/../e2e/leds_expect.py" 1280x1024 "$(joined "${picture1[@]}")" "$second" RGB)

gnome_show "$LUMIVEX_VIEWER" --screen 0 --rects "$(joined "${picture0[@]}")" >"$WORK/viewer0.log" 2>&1
e2e_wait 20 grep -q ready "$WORK/viewer0.log" || fail "the first picture did not show: $(cat "$WORK/viewer0.log")"
gnome_show "$LUMIVEX_VIEWER" --screen 1 --rects "$(joined "${picture1[@]}")" >"$WORK/viewer1.log" 2>&1
e2e_wait 20 grep -q ready "$WORK/viewer1.log" || fail "the second picture did not show: $(cat "$WORK/viewer1.log")"

e2e_xvfb 3200x1080
xrandr --setmonitor Meta-0 1920/480x1080/270+0+0 screen >/dev/null || fail "monitor Meta-0"
xrandr --setmonitor Meta-1 1280/320x1024/256+1920+0 none >/dev/null || fail "monitor Meta-1"
e2e_tray
mkdir -p "$WORK/program"
strip=lvxPs$$
e2e_strip "$strip" 24
python3 "$here/../e2e/udp_sink.py" "$WORK/wled.port" "$WORK/wled.grams" &
E2E_PIDS+=($!)
e2e_wait 10 test -s "$WORK/wled.port" || fail "the UDP sink did not start"
# shellcheck disable=SC2046
e2e_settings "ComPort=$strip" Output=serial ScreenName=Meta-0 Brightness=255 Saturation=0 Red=128 Green=128 \
    Blue=128 Threshold=0 WorkMode=0 StartMode=0 onLumivex=true LedLayout=edges Delay=40 Channels=24 \
    $(layout_keys "$first") \
    "[Light2]" ScreenName=Meta-1 Output=wled OutputHost=127.0.0.1 "OutputPort=$(cat "$WORK/wled.port")" \
    LedLayout=edges $(layout_keys "$second")
e2e_start LUMIVEX_CAPTURE=portal DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS"
e2e_wait 60 strip_shows "$strip" "$body0" \
    || fail "Meta-0: expected [255 $body0], got [$(last_frame "$strip" 37)]: $(tail -n 20 "$WORK/lumivex.log")"
e2e_wait 30 wled_shows "$WORK/wled.grams" "$body1" \
    || fail "Meta-1: expected [$body1], got [$(tail -n 1 "$WORK/wled.grams")]: $(tail -n 20 "$WORK/lumivex.log")"
grep -q 'select restore=no persist=2 cursor=1 types=1 multiple=1' <(tail -n 3 "$WORK/backend.log") \
    && tail -n 3 "$WORK/backend.log" | grep -qE '^start grant=selection node=[0-9]+ node=[0-9]+$' \
    || fail "the program did not ask for both monitors in one selection: $(tail -n 3 "$WORK/backend.log")"
grep -q '^ScreenCastToken=.' "$WORK/settings.ini" || fail "no restore token saved: $(cat "$WORK/settings.ini")"

# The next start: the token restores both monitors, no new selection, the same frames.
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
selections=$(grep -c '^start grant=selection' "$WORK/backend.log")
: >"$WORK/wled.grams"
bytes=$(stat -c %s "$WORK/$strip.raw")
e2e_start LUMIVEX_CAPTURE=portal DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS"
e2e_wait 30 bash -c "[ \$(stat -c %s '$WORK/$strip.raw') -gt $((bytes + 37 * 5)) ]" || fail "no frames at the next start"
e2e_wait 30 strip_shows "$strip" "$body0" || fail "Meta-0, next start: got [$(last_frame "$strip" 37)]"
e2e_wait 30 wled_shows "$WORK/wled.grams" "$body1" || fail "Meta-1, next start: got [$(tail -n 1 "$WORK/wled.grams")]"
[ "$(grep -c '^start grant=selection' "$WORK/backend.log")" = "$selections" ] \
    || fail "the next start asked again: $(tail -n 3 "$WORK/backend.log")"
tail -n 1 "$WORK/backend.log" | grep -qE '^start grant=restored node=[0-9]+ node=[0-9]+$' \
    || fail "the next start did not restore both monitors: $(tail -n 3 "$WORK/backend.log")"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
