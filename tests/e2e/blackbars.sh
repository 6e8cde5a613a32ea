#!/usr/bin/env bash
# Black bars of films on the real program: pictures of the test's own on a
# 1920 × 1080 screen, BlackBars=true, four zones along the edges, frames on a
# virtual strip. Each case stacks its picture over the one before (every
# picture covers the whole screen) and, once any new bars have had time to
# settle, compares the frames with the zones' exact means on the picture
# inside the bars.
#
# The zones, in percent of the picture they apply to:
#   0 top strip 0 0 100 10, 1 bottom strip 0 90 100 10,
#   2 left strip 0 0 10 100, 3 right strip 90 0 10 100.
# Colours are chosen so that every mean is a whole number. Last, a strip of
# LEDs along the edges on the letterboxed picture.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"
HERE=$(dirname "$0")

e2e_xvfb 1920x1080
e2e_tray

PICTURES=()
picture() {
    local log=$WORK/picture${#PICTURES[@]}.log
    "$LUMIVEX_PICTURE" "$@" >"$log" 2>&1 &
    PICTURES+=($!)
    E2E_PIDS+=($!)
    e2e_wait 10 grep -q ready "$log" || fail "the picture $* did not appear"
}

strip=lvxBars$$
size=13
e2e_strip "$strip" 12
RAW=$WORK/$strip.raw
TIMES=$WORK/$strip.times
python3 "$HERE/frame_times.py" record "$RAW" "$TIMES" &
E2E_PIDS+=($!)

# The zones' bytes (no start byte) of the frames seen more than SECONDS after
# MARK, one frame a line, each line led by its time after MARK.
frames_since() {
    python3 "$HERE/frame_times.py" list "$TIMES" "$RAW" "$size" \
        | awk -v s="$1" -v d="$2" '$1 - s > d { t = $1 - s; $1 = ""; $2 = ""; sub(/^ +/, ""); printf "%.3f %s\n", t, $0 }'
}
enough_since() { [ "$(frames_since "$1" "$2" | wc -l)" -ge "$3" ]; }

# Starts a picture, then waits for eight frames that come more than 2.5 s
# later (past the 1 s wait of new bars, with room for a slow machine) and
# checks that they all carry EXPECTED.
case_picture() {
    local name=$1 expected=$2 mark got; shift 2
    mark=$(date +%s.%N)
    picture "$@"
    e2e_wait 60 enough_since "$mark" 2.5 8 || fail "$name: frames stopped"
    got=$(frames_since "$mark" 2.5 | cut -d' ' -f2- | sort -u)
    [ "$got" = "$expected" ] || fail "$name: expected [$expected], got [$got]"
}

e2e_settings "ComPort=$strip" Channels=12 onLumivex=true WorkMode=0 StartMode=0 Delay=40 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 BlackBars=true \
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=100 Zone_0_3=10 Zone_1_0=0 Zone_1_1=90 Zone_1_2=100 Zone_1_3=10 \
    Zone_2_0=0 Zone_2_1=0 Zone_2_2=10 Zone_2_3=100 Zone_3_0=90 Zone_3_1=0 Zone_3_2=10 Zone_3_3=100
e2e_start
# The cases count their time from their picture: the frames must flow first.
e2e_wait 60 bash -c "[ \$(stat -c %s '$RAW' 2>/dev/null || echo 0) -ge $((size * 5)) ]" \
    || fail "frames do not flow"

# --- 21:9 on 16:9: bars of 140 rows; the picture (200, 100, 50) above the
# middle, (30, 80, 160) below it. Inside the bars the top strip is rows
# 140..219, the bottom one 860..939, the side strips half of each colour.
case_picture "letterbox" "200 100 50 30 80 160 115 90 105 115 90 105" \
    1920x140+0+0=000000 1920x400+0+140=c86432 1920x400+0+540=1e50a0 1920x140+0+940=000000

# --- bars of 140 rows at the top and 100 at the bottom: the smaller is used
# for both, so the inner picture is rows 100..979 and the top strip (88
# rows) keeps 40 rows of the top bar: 48 · (220, 110, 44) / 88. The picture
# is (220, 110, 44) on rows 140..559, (44, 22, 176) on rows 560..979.
case_picture "unequal bars" "120 60 24 44 22 176 126 63 105 126 63 105" \
    1920x140+0+0=000000 1920x420+0+140=dc6e2c 1920x420+0+560=2c16b0 1920x100+0+980=000000

# --- 4:3 on 16:9: bars of 240 columns; (100, 200, 50) left of the middle,
# (250, 30, 10) right of it. The side strips are 144 columns inside the bars.
case_picture "pillarbox" "175 115 30 175 115 30 100 200 50 250 30 10" \
    240x1080+0+0=000000 720x1080+240+0=64c832 720x1080+960+0=fa1e0a 240x1080+1680+0=000000

# --- a dark scene: every line dark all the way, far more than 35 %: no
# bars. A bright patch (250, 150, 50) in the top-left corner, off the six
# lines, fills the corner the whole-screen top and left strips share, so any
# bars taken would move those strips off it: (192·patch + 1728·20) / 1920.
case_picture "dark scene" "43 33 23 20 20 20 43 33 23 20 20 20" \
    1920x1080+0+0=141414 192x108+0+0=fa9632

# --- a bar at the top only (140 rows), the picture (216, 108, 54) below it:
# one side alone is no bars, so the top strip stays on the bar.
case_picture "bar at the top only" "0 0 0 216 108 54 188 94 47 188 94 47" \
    1920x140+0+0=000000 1920x940+0+140=d86c36

# --- bars appearing and vanishing. A picture without bars whose top rows
# (90, 90, 255) differ from the rows below them (200, 100, 50); the top strip
# sees the top rows. Bars painted over it are first only black under the old
# placement, and after 1 s unchanged the strip moves onto the picture inside
# them; taking the bars away moves it back at once.
case_picture "before the bars" "90 90 255 248 90 117 129 90 126 129 90 126" \
    1920x140+0+0=5a5aff 1920x400+0+140=c86432 1920x400+0+540=1e50a0 1920x140+0+940=f85a75
appear=$(date +%s.%N)
picture 1920x140+0+0=000000 1920x140+0+940=000000
e2e_wait 60 enough_since "$appear" 2.5 8 || fail "bars appearing: frames stopped"
# Zone 0 of every frame after the bars were painted: "old" on the top rows
# (a frame in flight), "black" on the bars, "inner" inside them.
zone0() {
    frames_since "$1" 0 | awk '{
        z = $2 " " $3 " " $4
        k = z == "90 90 255" ? "old" : z == "0 0 0" ? "black" : z == "200 100 50" ? "inner" : "other:" z
        print $1, k }'
}
zone0 "$appear" >"$WORK/appear.txt"
awk '
    $2 ~ /^other/ { print "a frame of neither placement: " $0; bad = 1 }
    $2 == "inner" && !first { first = $1 }
    $2 == "inner" && $1 < 0.8 { print "the bars took effect after " $1 " s"; bad = 1 }
    $2 != "inner" && first { print "back to the old placement at " $1 " s"; bad = 1 }
    $2 == "black" { black++ }
    END {
        if (!first) { print "the bars never took effect"; bad = 1 }
        if (!black) { print "no frame under the old placement"; bad = 1 }
        exit bad }' "$WORK/appear.txt" || fail "bars appearing: $(tr '\n' ' ' <"$WORK/appear.txt")"

# Taking the bars away: the frames still in flight may show the inner
# placement, then the very next ones are on the whole screen again. Waiting
# 1 s here would leave some two dozen frames on the inner placement at a
# Delay of 40 ms; a loaded machine slows the frames and so leaves fewer, but
# never as few as four.
vanish=$(date +%s.%N)
kill "${PICTURES[-1]}"
e2e_wait 60 enough_since "$vanish" 2.5 8 || fail "bars vanishing: frames stopped"
zone0 "$vanish" >"$WORK/vanish.txt"
awk '
    $2 == "old" && !first { first = NR }
    $2 != "old" && first { print "left the whole screen again at " $1 " s"; bad = 1 }
    $2 != "old" && $2 != "inner" { print "a frame of neither placement: " $0; bad = 1 }
    END {
        if (!first) { print "the bars never went"; bad = 1 }
        else if (first > 4) { print first - 1 " frames still inside the bars"; bad = 1 }
        exit bad }' "$WORK/vanish.txt" || fail "bars vanishing: $(tr '\n' ' ' <"$WORK/vanish.txt")"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

# --- LEDs along the edges: three at the top and three at the bottom, 10 %
# deep. Inside the bars of the 21:9 picture the top ones sit on rows
# 140..219 and the bottom ones on rows 860..939; clockwise from the
# bottom-left corner the top ones come first.
strip=lvxBarLeds$$
size=19
e2e_strip "$strip" 18
RAW=$WORK/$strip.raw
TIMES=$WORK/$strip.times
python3 "$HERE/frame_times.py" record "$RAW" "$TIMES" &
E2E_PIDS+=($!)
e2e_settings "ComPort=$strip" onLumivex=true WorkMode=0 StartMode=0 Delay=40 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 BlackBars=true \
    LedLayout=edges LedsTop=3 LedsRight=0 LedsBottom=3 LedsLeft=0 LedBottomGap=0 \
    LedStart=bottom-left LedDirection=clockwise LedDepth=10
e2e_start
e2e_wait 60 bash -c "[ \$(stat -c %s '$RAW' 2>/dev/null || echo 0) -ge $((size * 5)) ]" \
    || fail "LEDs: frames do not flow"
case_picture "LEDs in a letterbox" "200 100 50 200 100 50 200 100 50 30 80 160 30 80 160 30 80 160" \
    1920x140+0+0=000000 1920x400+0+140=c86432 1920x400+0+540=1e50a0 1920x140+0+940=000000
echo PASS
