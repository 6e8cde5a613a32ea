#!/usr/bin/env bash
# The screen-following mode of the real program: a known picture on a real
# X screen, zones and colours from settings.ini, frames on a virtual strip.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"

# Frames of FRAME_BYTES bytes each, one per line, in decimal.
frames() {
    od -An -v -tu1 -w"$2" "$WORK/$1.raw" | awk -v n="$2" 'NF == n { $1 = $1; print }'
}

# Waits for COUNT whole frames, then checks that every frame is EXPECTED.
expect_frames() {
    local strip=$1 size=$2 count=$3 expected=$4 got
    e2e_wait 20 bash -c "[ \$(stat -c %s '$WORK/$strip.raw' 2>/dev/null || echo 0) -ge $((size * count)) ]" \
        || fail "fewer than $count frames arrived on $strip"
    got=$(frames "$strip" "$size" | head -n "$count" | sort -u)
    [ "$got" = "$expected" ] || fail "frames on $strip: expected [$expected], got [$got]"
}

e2e_xvfb 1920x1080
e2e_tray

# Quadrants of 960 × 540: top-left (200, 100, 50), top-right (0, 0, 255),
# bottom-left (10, 20, 30), bottom-right (255, 255, 255).
"$LUMIVEX_PICTURE" 960x540+0+0=c86432 960x540+960+0=0000ff 960x540+0+540=0a141e 960x540+960+540=ffffff \
    >"$WORK/picture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"

zones=(
    # zone 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=50 Zone_0_3=50
    Zone_1_0=50 Zone_1_1=0 Zone_1_2=50 Zone_1_3=50
    Zone_2_0=0 Zone_2_1=50 Zone_2_2=50 Zone_2_3=50
    Zone_3_0=50 Zone_3_1=50 Zone_3_2=50 Zone_3_3=50
    # zone 4 a quarter of each quadrant
    Zone_4_0=25 Zone_4_1=25 Zone_4_2=50 Zone_4_3=50
    # zone 5 entirely outside the screen
    Zone_5_0=150 Zone_5_1=150 Zone_5_2=10 Zone_5_3=10
    # zone 6 reaches past the right edge, on the bottom-right quadrant only
    Zone_6_0=90 Zone_6_1=60 Zone_6_2=20 Zone_6_3=30
    # zone 7 width 0: the whole screen
    Zone_7_0=10 Zone_7_1=10 Zone_7_2=0 Zone_7_3=20
)

# --- neutral colours: each triplet is the zone's exact mean; a quarter of
# each quadrant and the whole screen give (465, 375, 590) / 4 truncated.
e2e_strip lvxA$$ 24
e2e_settings "ComPort=lvxA$$" Channels=24 onLumivex=true WorkMode=0 StartMode=0 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 "${zones[@]}"
e2e_start
expect_frames lvxA$$ 25 10 "255 200 100 50 0 0 255 10 20 30 255 255 255 116 93 147 0 0 0 255 255 255 116 93 147"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

# --- the default colours with Threshold 20 and zone brightnesses 100, 0,
# 100, 200, 50, 100, 100, 100 (worked by hand from the averages above).
e2e_strip lvxB$$ 24
e2e_settings "ComPort=lvxB$$" Channels=24 onLumivex=true WorkMode=0 StartMode=0 \
    Brightness=192 Saturation=96 Red=128 Green=128 Blue=128 Threshold=20 "${zones[@]}" \
    Zone_1_Brightness=0 Zone_3_Brightness=200 Zone_4_Brightness=50
e2e_start
expect_frames lvxB$$ 25 10 "255 197 65 0 0 0 0 0 0 28 255 255 255 42 27 63 0 0 0 192 192 192 85 54 126"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

# --- Channels 4: two zones, seven bytes a frame
e2e_strip lvxC$$ 4
e2e_settings "ComPort=lvxC$$" Channels=4 onLumivex=true WorkMode=0 StartMode=0 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 "${zones[@]}"
e2e_start
expect_frames lvxC$$ 7 10 "255 200 100 50 0 0 255"
echo PASS
