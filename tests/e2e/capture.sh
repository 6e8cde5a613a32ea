#!/usr/bin/env bash
# The real program's screen capture while the screen changes resolution under
# it: the frames follow each new size at once, window hidden (only the zones'
# rectangles are captured), including zones that reach past the edges and a
# zone that straddles two colours.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"

# Switches the screen to WxH (Xvfb was started at the largest size).
resolution() {
    local w=${1%x*} h=${1#*x} mode="${1}_lvx"
    xrandr --newmode "$mode" 60 "$w" $((w + 8)) $((w + 16)) $((w + 24)) \
        "$h" $((h + 1)) $((h + 2)) $((h + 3)) 2>/dev/null
    xrandr --addmode screen "$mode" 2>/dev/null
    xrandr --output screen --mode "$mode" || fail "xrandr cannot switch to $1"
}

# Whether the last COUNT whole frames of SIZE bytes on strip NAME are all EXPECTED.
last_frames_are() {
    local name=$1 size=$2 count=$3 expected=$4 got
    got=$(od -An -v -tu1 -w"$size" "$WORK/$name.raw" | awk -v n="$size" 'NF == n { $1 = $1; print }' \
        | tail -n "$count")
    [ "$(printf '%s\n' "$got" | wc -l)" -ge "$count" ] || return 1
    [ "$(printf '%s\n' "$got" | sort -u)" = "$expected" ]
}

expect_frames() {
    local size=$1 expected=$2
    e2e_wait 20 last_frames_are "$port" 13 5 "$expected" \
        || fail "at $size: the last frames are not [$expected]: $(od -An -v -tu1 -w13 "$WORK/$port.raw" | tail -n 3)"
}

e2e_xvfb 1920x1080
e2e_tray

# Left half (200, 100, 50), right half (0, 0, 255): both filled by the server.
"$LUMIVEX_PICTURE" 960x1080+0+0=c86432 960x1080+960+0=0000ff >"$WORK/picture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"

zones=(
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=10 Zone_0_3=100    # left edge
    Zone_1_0=90 Zone_1_1=0 Zone_1_2=10 Zone_1_3=100   # right edge
    Zone_2_0=95 Zone_2_1=50 Zone_2_2=20 Zone_2_3=60   # past the right and bottom edges
    Zone_3_0=55 Zone_3_1=0 Zone_3_2=10 Zone_3_3=100   # moves across x = 960 with the width
)
port=$(e2e_port_name)
e2e_strip "$port" 12
e2e_settings "ComPort=$port" Channels=12 onLumivex=true WorkMode=0 StartMode=0 Delay=20 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 "${zones[@]}"
e2e_start
[ -z "$(e2e_main_window)" ] || fail "the window is shown; this test wants it hidden"

expect_frames 1920x1080 "255 200 100 50 0 0 255 0 0 255 0 0 255"
# Smaller: the picture stays where it is, so zone 3 (x 704 to 831) now falls
# on the left half's colour while the right-hand zones stay on the right half.
resolution 1280x720
expect_frames 1280x720 "255 200 100 50 0 0 255 0 0 255 200 100 50"
# Larger again: zone 3 covers 80 pixels of each colour: (200 + 0) / 2,
# (100 + 0) / 2, (50 + 255) / 2 truncated.
resolution 1600x900
expect_frames 1600x900 "255 200 100 50 0 0 255 0 0 255 100 50 152"
resolution 1920x1080
expect_frames 1920x1080 "255 200 100 50 0 0 255 0 0 255 0 0 255"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
