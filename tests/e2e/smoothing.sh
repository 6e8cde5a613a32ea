#!/usr/bin/env bash
# Smoothing of the real program: a whole screen switched from black to white
# while the frames flow on a virtual strip, with Smoothing=600 (a fade) and
# with Smoothing=0 (the step passes straight through); then switching on
# (a fade in from black) and off (the dark frame at once, not faded).
#
# Each frame's time is when the strip's byte file was seen to hold it (polled
# every few milliseconds by frame_times.py); the switch is marked just before
# the white picture is started. A frame is therefore never seen earlier than
# it was sent, and the switch never later than it happened: a measured rise
# can only come out longer than the program made it. Against the lower bound
# (0.3 s): the program's fade runs on its own clock from the frame before the
# first white one, so a loaded machine that delays frames by more than a tenth
# of a second could make it look quicker; the bound leaves that much room.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"
HERE=$(dirname "$0")

e2e_xvfb 1920x1080
e2e_tray

picture() {
    local log=$1; shift
    "$LUMIVEX_PICTURE" "$@" >"$WORK/$log" 2>&1 &
    PICTURE_PID=$!
    E2E_PIDS+=($PICTURE_PID)
    e2e_wait 10 grep -q ready "$WORK/$log" || fail "the picture $* did not appear"
}

picture black.log 1920x1080+0+0=000000

# Two zones, both the whole screen: 7 bytes a frame.
run() {
    local smoothing=$1 strip=lvx$1x$$
    e2e_strip "$strip" 4
    python3 "$HERE/frame_times.py" record "$WORK/$strip.raw" "$WORK/$strip.times" &
    E2E_PIDS+=($!)
    RECORDER_PID=$!
    e2e_settings "ComPort=$strip" Channels=4 onLumivex=true WorkMode=0 StartMode=0 Delay=40 \
        Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 \
        Zone_0_0=0 Zone_0_1=0 Zone_0_2=100 Zone_0_3=100 Zone_1_0=0 Zone_1_1=0 Zone_1_2=100 Zone_1_3=100 \
        "Smoothing=$smoothing"
    e2e_start
    # a steady black first
    e2e_wait 30 bash -c "[ \$(stat -c %s '$WORK/$strip.raw' 2>/dev/null || echo 0) -ge $((7 * 15)) ]" \
        || fail "Smoothing=$smoothing: frames do not flow"
    SWITCH=$(date +%s.%N)
    picture white.log 1920x1080+0+0=ffffff
    # two seconds of frames after the switch, the last one white
    e2e_wait 30 bash -c "python3 '$HERE/frame_times.py' list '$WORK/$strip.times' '$WORK/$strip.raw' 7 \
        | awk -v s=$SWITCH 'END { exit !(\$1 - s > 2 && \$2 == 255 && \$3 == 255) }'" \
        || fail "Smoothing=$smoothing: no white frame 2 s after the switch"
    kill "$RECORDER_PID"
    python3 "$HERE/frame_times.py" list "$WORK/$strip.times" "$WORK/$strip.raw" 7 >"$WORK/$strip.frames"
    kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null
    kill "$PICTURE_PID"; wait "$PICTURE_PID" 2>/dev/null
    FRAMES=$WORK/$strip.frames
}

# Checks the frames of a run against the switch at SWITCH; "fade" or "step".
check() {
    python3 - "$1" "$FRAMES" "$SWITCH" <<'PY'
import sys
kind, path, switch = sys.argv[1], sys.argv[2], float(sys.argv[3])
frames = [line.split() for line in open(path)]
frames = [(float(f[0]) - switch, [int(b) for b in f[1:]]) for f in frames]
def bad(msg):
    sys.exit(f"{kind}: {msg}; frames (s after the switch, bytes): "
             + " ".join(f"{t:.3f}:{b[1]}" for t, b in frames if t > -0.3))
for t, b in frames:
    if b[0] != 0xFF or len(set(b[1:])) != 1:
        bad(f"a frame of unlike bytes {b}")
before = [b[1] for t, b in frames if t <= 0]
after = [(t, b[1]) for t, b in frames if t > 0]
if not before or set(before) != {0}:
    bad("the screen before the switch is not black on the strip")
values = [v for t, v in after]
if values != sorted(values):
    bad("the bytes after the switch do not rise monotonically")
if values[-1] != 255:
    bad("the bytes do not reach 255")
if kind == "fade":
    t90 = next(t for t, v in after if v >= 0.9 * 255)
    if not 0.3 <= t90 <= 1.2:
        bad(f"90 % of white passed {t90:.3f} s after the switch, not within 0.3..1.2 s")
    if len([v for v in values if 0 < v < 255]) < 3:
        bad("hardly any frame between black and white")
else:
    # black frames still in flight, then white at once
    if any(0 < v < 255 for v in values):
        bad("a frame between black and white")
PY
    [ $? = 0 ] || fail "Smoothing check '$1' failed"
}

run 600
check fade
run 0
check step

# --- switching on fades in from black; the dark frame of switching off comes
# at once. A white screen from the start, Smoothing=600, switched off on the
# session bus.
picture white.log 1920x1080+0+0=ffffff
e2e_session_bus
strip=lvxOnOff$$
e2e_strip "$strip" 4
e2e_settings "ComPort=$strip" Channels=4 onLumivex=true WorkMode=0 StartMode=0 Delay=40 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 DarkWhenOff=true \
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=100 Zone_0_3=100 Zone_1_0=0 Zone_1_1=0 Zone_1_2=100 Zone_1_3=100 \
    Smoothing=600
e2e_start
# the last of 60 frames (well past the settling time) white
e2e_wait 60 bash -c "[ \$(stat -c %s '$WORK/$strip.raw' 2>/dev/null || echo 0) -ge $((7 * 60)) ]" \
    || fail "switching on: frames do not flow"
e2e_wait 30 dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \
    io.github.lumivex.Lumivex.SwitchOff || fail "SwitchOff on the bus failed"
e2e_lights_out "$strip" || fail "the port stayed open after SwitchOff"
python3 - "$WORK/$strip.raw" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
frames = [data[i:i + 7] for i in range(0, len(data) - 6, 7)]
values = [f[1] for f in frames]
def bad(msg):
    sys.exit(f"{msg}; bytes: {values}")
if len(data) % 7 or any(f[0] != 0xFF or len(set(f[1:])) != 1 for f in frames):
    bad("frames of unlike bytes")
if values[-1] != 0:
    bad("the last frame is not dark")
lit = values[:-1]
if lit[0] > 128:
    bad("switching on did not start from black")
if lit != sorted(lit) or lit[-1] != 255:
    bad("the fade in does not rise steadily to white")
if len([v for v in lit if 0 < v < 255]) < 3:
    bad("hardly any frame of the fade in")
PY
[ $? = 0 ] || fail "switching on and off with Smoothing=600"
echo PASS
