#!/usr/bin/env bash
# Setting a strip up by looking at it, on the real program with a virtual
# strip: the test pattern and one LED (or zone) lit alone, started over the
# bus and by a click on the Main tab's preview, the exact frames for a strip
# along the edges with a gap at its foot and for the zone table, and the
# frames of the mode again once it ends.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"
here=$(dirname "$0")

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex
bus() { dbus-send --session --print-reply=literal --dest="$NAME" "$OBJ" "$NAME.$1" "${@:2}"; }

port=$(e2e_port_name)
e2e_xvfb 1920x1080
e2e_tray
e2e_session_bus
e2e_strip "$port" 24
# One colour all over: the mode's frames are that colour on every LED.
"$LUMIVEX_PICTURE" 1920x1080+0+0=204060 >"$WORK/picture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"

# The neutral sliders but the brightness: the mode's colour is scaled by it,
# the LED shown alone is white at it, the test pattern is not.
neutral=(Brightness=200 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 WorkMode=0 StartMode=0
         onLumivex=true Smoothing=0 Delay=20 "ComPort=$port")

# Frames of N bytes from the strip, one per line, in decimal; the last one.
frames() { od -An -v -tu1 -w"$1" "$WORK/$port.raw" | awk -v n="$1" 'NF == n { $1 = $1; print }'; }
last_frame() { frames "$1" | tail -n 1; }
shows() { [ "$(last_frame "$1")" = "$2" ]; }
# "255" and N LEDs black but LED I, which is WHITE.
alone() { # N I WHITE
    local out=255 i
    for ((i = 0; i < $1; i++)); do
        if ((i == $2)); then out+=" $3 $3 $3"; else out+=" 0 0 0"; fi
    done
    echo "$out"
}
expect_frame() { # WHAT SIZE FRAME
    e2e_wait 10 shows "$2" "$3" || fail "$1: expected [$3], the strip shows [$(last_frame "$2")]"
}

# --- a strip along the edges: 4 on top, 3 right, 4 bottom with a gap of 2
# under the foot, 3 left, from the top-left corner clockwise.
layout=4,3,4,3,2,top-left,clockwise,10
IFS=, read -r t r b l g s d p <<<"$layout"
e2e_settings "${neutral[@]}" LedLayout=edges LedsTop=$t LedsRight=$r LedsBottom=$b LedsLeft=$l \
    LedBottomGap=$g LedStart=$s LedDirection=$d LedDepth=$p
e2e_start
leds=$((t + r + b + l))
size=$((1 + 3 * leds))
e2e_wait 20 bash -c "[ \$(stat -c %s '$WORK/$port.raw' 2>/dev/null || echo 0) -ge $((size * 3)) ]" \
    || fail "no frames of $leds LEDs reached the strip"
# The window opens at the start (no channel count stored): it stands in
# the middle of the screen, where no LED looks.
e2e_wait 15 e2e_main_window || fail "the window is not shown at the start"
win=$(e2e_main_window)
xdotool windowmove --sync "$win" 700 250 || true
sleep 0.5
# Every LED the picture's colour, scaled by the brightness.
uniform() { last_frame "$size" | awk '{ for (i = 5; i <= NF; i++) if ($i != $(i - 3)) exit 1 }'; }
e2e_wait 10 uniform || fail "the mode's frame is not one colour: [$(last_frame "$size")]"
mode=$(last_frame "$size")
read -r _ r0 g0 b0 _ <<<"$mode"
[ "$r0 $g0 $b0" != "0 0 0" ] || fail "the mode's frame is black: [$mode]"
[ "$(frames "$size" | tail -n 3 | sort -u)" = "$mode" ] || fail "the mode's frames are not steady"

pattern="255 $(python3 "$here/setup_expect.py" "$layout")"
bus TestPattern int32:0 boolean:true || fail "TestPattern was refused"
expect_frame "the test pattern" "$size" "$pattern"
sleep 0.5
[ "$(frames "$size" | tail -n 5 | sort -u)" = "$pattern" ] || fail "the test pattern does not hold"

# Identify replaces the pattern; another LED replaces the one before; -1 ends it.
for i in 0 6 $((leds - 1)); do
    bus Identify int32:0 int32:$i || fail "Identify $i was refused"
    expect_frame "LED $i alone" "$size" "$(alone $leds $i 200)"
done
bus Identify int32:0 int32:-1 || fail "Identify -1 was refused"
expect_frame "the mode after Identify -1" "$size" "$mode"
# An LED the strip does not have, and a light that is not there, show nothing.
bus Identify int32:0 int32:$leds || fail "Identify past the end was refused"
bus Identify int32:3 int32:0 || fail "Identify of a missing light was refused"
sleep 0.5
[ "$(frames "$size" | tail -n 3 | sort -u)" = "$mode" ] || fail "Identify past the end or of no light changed the frames"
# Switching the pattern off ends it too.
bus TestPattern int32:0 boolean:true
expect_frame "the test pattern again" "$size" "$pattern"
bus TestPattern int32:0 boolean:false
expect_frame "the mode after the pattern" "$size" "$mode"

# --- a click on the preview: the window shown, the LED under the pointer lit
# alone and numbered on the preview. The preview is found on a picture of
# the window by the screen's colour.
sleep 1
preview_box() { # prints X0 Y0 X1 Y1 of the pixels of the screen's colour in the window
    xwd -silent -id "$win" | convert xwd:- -depth 8 txt:- \
        | awk -F'[,: ]+' '/#204060/ { x = $1; y = $2
            if (n++ == 0 || x < x0) x0 = x; if (y < y0 || n == 1) y0 = y
            if (x > x1) x1 = x; if (y > y1) y1 = y }
            END { if (n) print x0, y0, x1, y1; else exit 1 }'
}
e2e_wait 10 preview_box || fail "no preview of the screen's colour in the window"
read -r x0 y0 x1 y1 <<<"$(preview_box)"
((x1 - x0 > 100 && y1 - y0 > 60)) || fail "the preview is too small: $x0 $y0 $x1 $y1"
w=$((x1 - x0 + 1)) h=$((y1 - y0 + 1))
# Clockwise from the top-left: LED 0 at the top's left end, LED 4 at the
# right edge's top, the bottom's LEDs 7 … 10 from the right, with the gap of
# two places in the middle: places 0 1 [2 3] 4 5 of six. LED 8 is on place 4.
click_at() { xdotool mousemove --window "$win" $((x0 + $1 * w / 1000)) $((y0 + $2 * h / 1000)) click 1; }
for c in "50 20 0" "990 150 4" "750 985 8" "10 500 12"; do
    read -r fx fy i <<<"$c"
    click_at "$fx" "$fy"
    expect_frame "a click at $fx,$fy per mille" "$size" "$(alone $leds $i 200)"
done
# The number on the preview: white pixels where the screen's colour was.
xwd -silent -id "$win" | convert xwd:- -depth 8 txt:- | grep -q '#FFFFFF' || fail "no mark on the preview"
# Leaving the Main tab ends it: the frames follow the screen again.
xdotool windowfocus --sync "$win"
xdotool key ctrl+Tab
expect_frame "the mode after leaving the tab" "$size" "$mode"

kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
: >"$WORK/$port.raw"

# --- the zone table: five zones, one nearest each edge and one more on top.
zones=(Channels=15
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=50 Zone_0_3=10
    Zone_1_0=90 Zone_1_1=20 Zone_1_2=10 Zone_1_3=40
    Zone_2_0=20 Zone_2_1=90 Zone_2_2=30 Zone_2_3=10
    Zone_3_0=0 Zone_3_1=40 Zone_3_2=10 Zone_3_3=20
    Zone_4_0=60 Zone_4_1=0 Zone_4_2=20 Zone_4_3=10)
e2e_settings "${neutral[@]}" LedLayout=zones "${zones[@]}"
e2e_start
size=16
e2e_wait 20 bash -c "[ \$(stat -c %s '$WORK/$port.raw' 2>/dev/null || echo 0) -ge $((size * 3)) ]" \
    || fail "no frames of five zones reached the strip"
mode=$(last_frame "$size")
# zone 0 white, then right green, bottom blue, left yellow, top red
bus TestPattern int32:0 boolean:true
expect_frame "the zones' test pattern" "$size" "255 255 255 255 0 255 0 0 0 255 255 255 0 255 0 0"
bus Identify int32:0 int32:3
expect_frame "zone 3 alone" "$size" "$(alone 5 3 200)"
bus Identify int32:0 int32:-1
expect_frame "the mode after the zones" "$size" "$mode"
echo PASS
