#!/usr/bin/env bash
# A switch of profile while the lights run: the frames go on without a gap
# (no dark frame, no pause as switching off and on would make), and with
# the new profile's smoothing the colours glide from the old profile's
# Backlight colour into the new one's instead of jumping.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/bus_and_strip.sh"
HERE=$(dirname "$0")

one_led_desktop
RAW=$raw
TIMES=$WORK/$port.times
python3 "$HERE/frame_times.py" record "$RAW" "$TIMES" &
E2E_PIDS+=($!)
RECORDER=$!

e2e_settings "ComPort=$port" Channels=3 StartMode=3 onLumivex=true WorkMode=1 Delay=40 \
    Red=255 Green=0 Blue=0 Smoothing=0 \
    "[Profile_2]" Name=Film WorkMode=1 Red=0 Green=255 Blue=0 Smoothing=800
e2e_start
e2e_wait 30 prop_is Profile Default || fail "the program is not on the bus"
e2e_wait 20 frame_is "255 255 0 0" || fail "Default's red is not on the strip: $(last_frame)"
sleep 1
mark=$(date +%s.%N)
bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:Profile variant:string:Film >/dev/null \
    || fail "Set Profile Film was refused"
e2e_wait 15 frame_is "255 0 255 0" || fail "Film's green never arrived: $(last_frame)"
sleep 0.5
kill "$RECORDER"
python3 "$HERE/frame_times.py" list "$TIMES" "$RAW" 4 >"$WORK/frames.txt"

python3 - "$mark" "$WORK/frames.txt" <<'PY' || fail "see above; frames: $(awk -v m="$mark" '$1 > m - 0.5' "$WORK/frames.txt" | head -60)"
import sys
mark = float(sys.argv[1])
frames = [(float(t), tuple(map(int, rest))) for t, *rest in (l.split() for l in open(sys.argv[2]))]
around = [f for f in frames if f[0] > mark - 0.5]
assert len(around) > 10, "too few frames around the switch"
gaps = [b[0] - a[0] for a, b in zip(around, around[1:])]
# A switch off and on would leave a dark frame and a pause of a second at least.
assert all(c[1:] != (0, 0, 0) for _, c in around), "a dark frame at the switch"
assert max(gaps) < 0.9, "a pause of %.2f s in the frames" % max(gaps)
after = [c for t, c in around if t > mark]
between = [c for c in after if 0 < c[2] < 255]
assert len(between) >= 3, "no glide: %s" % after[:12]
greens = [c[2] for c in after]
reds = [c[1] for c in after]
assert greens == sorted(greens), "green does not rise steadily: %s" % greens
assert reds == sorted(reds, reverse=True), "red does not fall steadily: %s" % reds
print("frames around the switch:", len(around), "glide frames:", len(between), "largest gap: %.3f s" % max(gaps))
PY
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
