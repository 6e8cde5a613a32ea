#!/usr/bin/env bash
# The real program on headless sway with two outputs of different sizes side
# by side, each showing a picture of rectangles of its own: a light on each
# output, found by its ScreenName (the screen numbers in the file point the
# other way), one on a virtual strip and one on WLED UDP (a sink of the
# test's own stands in for the controller), both byte-equal to the colours
# tests/e2e/leds_expect.py works out from the pictures. The program takes
# the compositor's direct screen copy of each output.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/sway_session.sh"
. "$(dirname "$0")/../e2e/light_frames.sh"
sway_require
e2e_dir=$(dirname "$0")/../e2e

neutral=(Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 WorkMode=0 StartMode=0
         onLumivex=true LedLayout=edges Delay=40 Channels=24)

# Each output's picture in its own coordinates; LEDs cross the rectangles'
# edges, so a shifted, scaled or swapped copy shows in the means.
picture1=(640x360+0+0=c86432 640x360+640+0=0000ff 640x360+0+360=0a141e 640x360+640+360=ffffff
          100x720+1180+0=123456 40x40+0+0=ff00ff)
picture2=(1024x300+0+0=40ff80 1024x468+0+300=802010 70x768+0+0=f0e0d0 300x60+700+708=00c0ff)
first=4,2,4,2,0,bottom-left,clockwise,10
second=6,4,6,4,0,top-left,clockwise,8
expect() { # SIZE PICTURE LAYOUT
    python3 "$e2e_dir/leds_expect.py" "$1" "$2" "$3" RGB
}
body1=$(expect 1280x720 "$(IFS=,; echo "${picture1[*]}")" "$first")
body2=$(expect 1024x768 "$(IFS=,; echo "${picture2[*]}")" "$second")

echo "HEADLESS-1: $body1"
echo "HEADLESS-2: $body2"
sway_start 1280x720
sway_tray
sway_viewer --rects "$(IFS=,; echo "${picture1[*]}")"

# The second output to the right, its own viewer moved onto it and shown full
# screen there (new windows open on the focused output).
sway_swaymsg create_output >/dev/null || fail "sway cannot create a second output"
e2e_wait 20 bash -c "$(declare -f sway_swaymsg sway_as_user sway_env sway_sanitizer_env); \
    SWAY_UID=$SWAY_UID SWAY_GID=$SWAY_GID SWAY_DIR='$SWAY_DIR' SWAYSOCK='$SWAYSOCK' WAYLAND_DISPLAY='$WAYLAND_DISPLAY' \
    sway_swaymsg -t get_outputs | grep -q HEADLESS-2" || fail "no second output"
sway_swaymsg output HEADLESS-2 mode 1024x768 position 1280 0 scale 1 >/dev/null \
    || fail "sway cannot place the second output"
sway_spawn "$WORK/viewer2.log" env QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
    "$SWAY_DIR/bin/$(basename "$LUMIVEX_VIEWER")" --rects "$(IFS=,; echo "${picture2[*]}")"
e2e_wait 30 grep -q ready "$WORK/viewer2.log" || fail "the second viewer did not show: $(cat "$WORK/viewer2.log")"
sway_swaymsg "[pid=$SWAY_PID]" move container to output HEADLESS-2 >/dev/null \
    || fail "sway cannot move the second viewer"
sway_swaymsg "[pid=$SWAY_PID]" fullscreen enable >/dev/null || fail "sway cannot show the second viewer full screen"

strip="wsA$$" sink=$WORK/wled
python3 "$e2e_dir/udp_sink.py" "$sink.port" "$sink.grams" &
E2E_PIDS+=($!)
e2e_wait 10 test -s "$sink.port" || fail "the UDP sink did not start"
e2e_strip "$strip" 24
chown "$SWAY_UID" "$(readlink -f "/dev/$strip")"
mkdir -p "$WORK/two"
# The numbers point at the other output: the names must win.
# shellcheck disable=SC2046
e2e_settings "ComPort=$strip" Output=serial Screen=1 ScreenName=HEADLESS-1 "${neutral[@]}" $(layout_keys "$first") \
    "[Light2]" Screen=0 ScreenName=HEADLESS-2 Output=wled OutputHost=127.0.0.1 "OutputPort=$(cat "$sink.port")" \
    $(layout_keys "$second") LedLayout=edges
mv "$WORK/settings.ini" "$WORK/two/"
sway_lumivex "$WORK/two"
e2e_wait 60 strip_shows "$strip" "$body1" \
    || fail "HEADLESS-1: expected [255 $body1], got [$(last_frame "$strip" 37)]: $(tail -n 20 "$WORK/two/lumivex.log")"
e2e_wait 30 wled_shows "$sink.grams" "$body2" \
    || fail "HEADLESS-2: expected [$body2], got [$(tail -n 1 "$sink.grams")]: $(tail -n 20 "$WORK/two/lumivex.log")"
grep -q 'Screen capture: "wlr-screencopy"' "$WORK/two/lumivex.log" \
    || fail "not the direct copy: $(grep 'Screen capture' "$WORK/two/lumivex.log")"
# Settled, every later frame carries the same bytes, on both lights.
grams=$(wc -l <"$sink.grams")
from=$(( ($(stat -c %s "$WORK/$strip.raw") + 36) / 37 * 37 ))
sleep 2
tail -n +"$((grams + 1))" "$sink.grams" >"$WORK/later.grams"
python3 "$e2e_dir/udp_frames.py" wled "$WORK/later.grams" "$body2" 10 \
    || fail "HEADLESS-2: the later datagrams differ"
later=$(tail -c +"$((from + 1))" "$WORK/$strip.raw" | od -An -v -tu1 -w37 | awk 'NF == 37 { $1 = $1; print }')
[ "$(grep -c . <<<"$later")" -ge 10 ] || fail "HEADLESS-1: too few later frames"
[ "$(sort -u <<<"$later")" = "255 $body1" ] || fail "HEADLESS-1: the later frames differ: $(sort -u <<<"$later" | head -n 3)"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
