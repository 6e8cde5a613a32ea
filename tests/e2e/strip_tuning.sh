#!/usr/bin/env bash
# A strip's tuning on the real program with virtual strips: the power limit
# (300 LEDs asked for white and for an orange: every frame's estimate within
# MaxCurrent, the colours' proportions kept), the white balance on the test
# pattern's white, and the output delay (the frames 300 ms later than without
# it, measured against the picture's change, in order, the frames still
# waiting when switched off sent before the dark frame, and "&Quit" with a
# delay of 1000 ms waiting for them).
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"
here=$(dirname "$0")

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex
bus() { dbus-send --session --print-reply=literal --dest="$NAME" "$OBJ" "$NAME.$1" "${@:2}"; }

e2e_xvfb 1024x768
e2e_tray
e2e_session_bus

picture() { # LOG RECT=COLOUR
    "$LUMIVEX_PICTURE" "$2" >"$WORK/$1" 2>&1 &
    PICTURE_PID=$!
    E2E_PIDS+=($PICTURE_PID)
    e2e_wait 10 grep -q ready "$WORK/$1" || fail "the picture $2 did not appear"
}
frames() { # STRIP SIZE
    od -An -v -tu1 -w"$2" "$WORK/$1.raw" | awk -v n="$2" 'NF == n { $1 = $1; print }'
}
enough() { # STRIP SIZE COUNT
    e2e_wait 30 bash -c "[ \$(stat -c %s '$WORK/$1.raw' 2>/dev/null || echo 0) -ge $(($2 * $3)) ]"
}
stop_program() {
    kill "$LUMIVEX_PID" 2>/dev/null
    wait "$LUMIVEX_PID" 2>/dev/null
}

# --- the power limit: 300 LEDs along the edges in the Backlight mode.
edges=(LedLayout=edges LedsTop=100 LedsRight=50 LedsBottom=100 LedsLeft=50 LedBottomGap=0)
backlight() { # STRIP MAXCURRENT R G B
    e2e_strip "$1" 900
    e2e_settings "ComPort=$1" WorkMode=1 StartMode=1 onLumivex=true Delay=40 Smoothing=0 Brightness=255 \
        "Red=$3" "Green=$4" "Blue=$5" "MaxCurrent=$2" LedCurrent=60 DarkWhenOff=false "${edges[@]}"
    e2e_start
    enough "$1" 901 8 || fail "MaxCurrent=$2: fewer than 8 frames of 300 LEDs"
    stop_program
    frames "$1" 901 | tail -n 6 >"$WORK/$1.frames"
}
for colour in "255 255 255" "255 128 0"; do
    read -r r g b <<<"$colour"
    backlight "lvxU$r$g$b$$" 0 $r $g $b
    backlight "lvxL$r$g$b$$" 2000 $r $g $b
    python3 - "$WORK/lvxU$r$g$b$$.frames" "$WORK/lvxL$r$g$b$$.frames" <<'PY' || fail "the power limit on $colour"
import sys
def load(path):
    return [[int(v) for v in line.split()[1:]] for line in open(path)]
free, limited = load(sys.argv[1]), load(sys.argv[2])
def estimate(f):
    return sum(60 * (f[i] + f[i + 1] + f[i + 2]) / 765 + 1 for i in range(0, len(f), 3))
top = free[-1]
if estimate(top) <= 2000:
    sys.exit(f"without the limit the frame draws only {estimate(top):.0f} mA")
for f in limited:
    e = estimate(f)
    if e > 2000:
        sys.exit(f"a frame's estimate is {e:.0f} mA, over 2000")
    if e < 1800:
        sys.exit(f"a frame dimmed far more than needed: {e:.0f} mA")
    if f != limited[0] or f[:3] * 300 != f:
        sys.exit("the LEDs of a frame differ")
    # every byte by the same factor, rounded down
    k = f[0] / top[0]
    for got, full in zip(f[:3], top[:3]):
        if not (int(full * k) - 1 <= got <= int(full * k) + 1):
            sys.exit(f"proportions not kept: {f[:3]} of {top[:3]}")
PY
done

# --- the white balance: the test pattern's white on a zone is the balance.
strip=lvxWb$$
e2e_strip "$strip" 6
e2e_settings "ComPort=$strip" WorkMode=1 StartMode=1 onLumivex=true Delay=40 Smoothing=0 Channels=6 \
    WhiteBalance=255,200,100 DarkWhenOff=false
e2e_start
enough "$strip" 7 3 || fail "white balance: no frames"
e2e_wait 10 bus TestPattern int32:0 boolean:true || fail "TestPattern was refused"
e2e_wait 10 bash -c "od -An -v -tu1 -w7 '$WORK/$strip.raw' | tail -n 1 | grep -qx ' *255 *255 *200 *100 .*'" \
    || fail "the test pattern's white is not 255,200,100: $(frames "$strip" 7 | tail -n 1)"
stop_program

# --- the output delay: black, then white at SWITCH; the first white frame's
# time after it with and without the delay.
delay_run() { # STRIP OUTPUTDELAY
    local strip=$1
    picture black.log 1024x768+0+0=000000
    e2e_strip "$strip" 6
    python3 "$here/frame_times.py" record "$WORK/$strip.raw" "$WORK/$strip.times" &
    E2E_PIDS+=($!)
    RECORDER_PID=$!
    e2e_settings "ComPort=$strip" Channels=6 onLumivex=true WorkMode=0 StartMode=0 Delay=40 Smoothing=0 \
        Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 DarkWhenOff=true \
        Zone_0_0=0 Zone_0_1=0 Zone_0_2=100 Zone_0_3=100 Zone_1_0=0 Zone_1_1=0 Zone_1_2=100 Zone_1_3=100 \
        "OutputDelay=$2"
    e2e_start
    enough "$strip" 7 15 || fail "OutputDelay=$2: frames do not flow"
    sleep 0.5
    SWITCH=$(date +%s.%N)
    picture white.log 1024x768+0+0=ffffff
    sleep 1.5
    OFF=$(date +%s.%N)
    bus SwitchOff || fail "SwitchOff was refused"
    e2e_lights_out "$strip"
    sleep 0.2
    kill "$RECORDER_PID"
    python3 "$here/frame_times.py" list "$WORK/$strip.times" "$WORK/$strip.raw" 7 >"$WORK/$strip.frames"
    stop_program
    kill "$PICTURE_PID"; wait "$PICTURE_PID" 2>/dev/null
}
# Prints the first white frame's time after SWITCH; checks the order and the
# dark frame last, after white frames that were sent after OFF.
delay_check() { # FRAMES SWITCH OFF DELAYED
    python3 - "$@" <<'PY'
import sys
path, switch, off, delayed = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4] == "1"
frames = [(float(f[0]), [int(b) for b in f[1:]]) for f in map(str.split, open(path))]
values = [b[1] for t, b in frames]
def bad(msg):
    sys.exit(f"{msg}: " + " ".join(f"{t - switch:.3f}:{b[1]}" for t, b in frames))
if values[-1] != 0:
    bad("the last frame is not dark")
lit = values[:-1]
first = lit.index(255) if 255 in lit else bad("no white frame")
if set(lit[:first]) != {0} or set(lit[first:]) != {255}:
    bad("black then white, in order, was not kept")
if delayed:
    after_off = [b[1] for t, b in frames[:-1] if t > off]
    if len(after_off) < 3:
        bad(f"only {len(after_off)} white frames went out after switching off")
print(f"{frames[first][0] - switch:.3f}")
PY
}
delay_run "lvxD0$$" 0
plain=$(delay_check "$WORK/lvxD0$$.frames" "$SWITCH" "$OFF" 0) || fail "without delay: $plain"
delay_run "lvxD300$$" 300
delayed=$(delay_check "$WORK/lvxD300$$.frames" "$SWITCH" "$OFF" 1) || fail "OutputDelay=300: $delayed"
python3 -c "import sys; d = $delayed - $plain; sys.exit(0 if 0.2 <= d <= 0.5 else f'the delay came out {d:.3f} s')" \
    || fail "OutputDelay=300: white $delayed s after the change, $plain s without the delay"

# --- quitting with a delay of 1000 ms while frames wait: they go out, the
# dark frame after them, and the program ends within the delay and a flush.
strip=lvxQ$$
picture black.log 1024x768+0+0=000000
e2e_strip "$strip" 6
e2e_settings "ComPort=$strip" Channels=6 onLumivex=true WorkMode=0 StartMode=0 Delay=40 Smoothing=0 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 DarkWhenOff=true \
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=100 Zone_0_3=100 Zone_1_0=0 Zone_1_1=0 Zone_1_2=100 Zone_1_3=100 \
    OutputDelay=1000
e2e_start
enough "$strip" 7 15 || fail "OutputDelay=1000: frames do not flow"
picture white.log 1024x768+0+0=ffffff
sleep 0.5
# TERM ends the program as "&Quit" does (app/quitsignals), without the
# tray menu's round trip in the timing.
start=$(date +%s%N)
kill -TERM "$LUMIVEX_PID"
wait "$LUMIVEX_PID"; rc=$?
took=$((($(date +%s%N) - start) / 1000000))
[ "$rc" = 0 ] || fail "exit code $rc after quitting"
# at most the delay and the bounded flush, with room for a loaded machine
((took <= 1000 + 1000 + 1500)) || fail "quitting took $took ms"
frames "$strip" 7 | awk '{ print $2 }' | uniq >"$WORK/quit.values"
[ "$(tr '\n' ' ' <"$WORK/quit.values")" = "0 255 0 " ] \
    || fail "after quitting the strip showed $(tr '\n' ' ' <"$WORK/quit.values"), not black, the white that waited, black"
echo PASS
