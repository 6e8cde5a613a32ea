#!/usr/bin/env bash
# Gamma on the real program: the frames of a known picture with Gamma=2.2
# carry each zone's mean through round(255 · (v / 255)^2.2).
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"

e2e_xvfb 1920x1080
e2e_tray

# Quadrants (200, 100, 50), (0, 0, 255), (10, 20, 30), (255, 255, 255).
"$LUMIVEX_PICTURE" 960x540+0+0=c86432 960x540+960+0=0000ff 960x540+0+540=0a141e 960x540+960+540=ffffff \
    >"$WORK/picture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"

# Zones 0..3 the quadrants, zone 4 a quarter of each: its mean is
# (465, 375, 590) / 4 truncated, (116, 93, 147).
means="200 100 50 0 0 255 10 20 30 255 255 255 116 93 147"
expected="255 $(python3 -c '
import math, sys
print(" ".join(str(math.floor(255 * (int(v) / 255) ** 2.2 + 0.5)) for v in sys.argv[1:]))' $means)"

strip=lvxGamma$$
e2e_strip "$strip" 15
e2e_settings "ComPort=$strip" Channels=15 onLumivex=true WorkMode=0 StartMode=0 \
    Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 Gamma=2.2 \
    Zone_0_0=0 Zone_0_1=0 Zone_0_2=50 Zone_0_3=50 Zone_1_0=50 Zone_1_1=0 Zone_1_2=50 Zone_1_3=50 \
    Zone_2_0=0 Zone_2_1=50 Zone_2_2=50 Zone_2_3=50 Zone_3_0=50 Zone_3_1=50 Zone_3_2=50 Zone_3_3=50 \
    Zone_4_0=25 Zone_4_1=25 Zone_4_2=50 Zone_4_3=50
e2e_start
e2e_wait 30 bash -c "[ \$(stat -c %s '$WORK/$strip.raw' 2>/dev/null || echo 0) -ge $((16 * 5)) ]" \
    || fail "fewer than 5 frames arrived"
got=$(od -An -v -tu1 -w16 "$WORK/$strip.raw" | awk 'NF == 16 { $1 = $1; print }' | head -n 5 | sort -u)
[ "$got" = "$expected" ] || fail "frames with Gamma=2.2: expected [$expected], got [$got]"
echo PASS
