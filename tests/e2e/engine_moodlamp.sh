#!/usr/bin/env bash
# The mood lamp on the real program. With Brightness 255 and Saturation 0 the
# colour sent is the lamp's own: within a frame all triplets are equal, from
# frame to frame each component moves by at most one, and it never reaches 255.
. "$(dirname "$0")/lib.sh"

e2e_xvfb 1024x768
e2e_tray
port=$(e2e_port_name)
e2e_strip "$port" 9
e2e_settings "ComPort=$port" Channels=9 onLumivex=true WorkMode=2 StartMode=3 \
    Brightness=255 Saturation=0 Threshold=0 Delay=10
e2e_start
e2e_wait 30 bash -c "[ \$(stat -c %s '$WORK/$port.raw' 2>/dev/null || echo 0) -ge $((10 * 60)) ]" \
    || fail "fewer than 60 frames arrived"
kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

# Frame 1 is the start-up screen frame; the lamp's frames follow, and ended
# from outside the program leaves the strip dark with one frame more.
od -An -v -tu1 -w10 "$WORK/$port.raw" | awk 'NF == 10 { $1 = $1; print }' >"$WORK/frames.txt"
[ "$(tail -n 1 "$WORK/frames.txt")" = "255 0 0 0 0 0 0 0 0 0" ] || fail "the last frame is not dark: $(tail -n 1 "$WORK/frames.txt")"
tail -n +2 "$WORK/frames.txt" | head -n -1 >"$WORK/mood.txt"
awk '
    $1 != 255 { print "frame " NR ": no start byte"; bad = 1; exit }
    $2 != $5 || $2 != $8 || $3 != $6 || $3 != $9 || $4 != $7 || $4 != $10 {
        print "frame " NR ": triplets differ: " $0; bad = 1; exit }
    {
        for (i = 2; i <= 4; ++i) {
            if ($i == 255) { print "frame " NR ": component 255"; bad = 1; exit }
            if (NR == 1 && $i > 1) { print "first lamp frame is not one step from black: " $0; bad = 1; exit }
            if (NR > 1 && ($i - prev[i] > 1 || prev[i] - $i > 1)) {
                print "frame " NR ": moved by more than one: " $0; bad = 1; exit }
            if (NR > 1 && $i != prev[i]) moved = 1
            prev[i] = $i
        }
    }
    END { if (!bad && !moved) { print "the colour never moved"; bad = 1 } exit bad }
' "$WORK/mood.txt" >"$WORK/mood.check" || fail "$(cat "$WORK/mood.check")"
echo PASS
