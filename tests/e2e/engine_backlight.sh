#!/usr/bin/env bash
# Backlight with the default colours and Channels 24 on the real program:
# after the start-up frame (always screen-sampled), every frame is FF and
# eight triplets 168, 168, 168.
. "$(dirname "$0")/lib.sh"

e2e_xvfb 1024x768
e2e_tray
port=$(e2e_port_name)
e2e_strip "$port" 24
e2e_settings "ComPort=$port" Channels=24 onLumivex=true WorkMode=1 StartMode=3
e2e_start
e2e_wait 20 bash -c "[ \$(stat -c %s '$WORK/$port.raw' 2>/dev/null || echo 0) -ge $((25 * 12)) ]" \
    || fail "fewer than 12 frames arrived"
got=$(od -An -v -tu1 -w25 "$WORK/$port.raw" | awk 'NF == 25 { $1 = $1; print }' | sed -n '2,12p' | sort -u)
expected="255$(printf ' 168 168 168%.0s' 1 2 3 4 5 6 7 8)"
[ "$got" = "$expected" ] || fail "backlight frames: expected [$expected], got [$got]"
# every byte belongs to a whole frame of 25
first=$(od -An -tu1 -N1 "$WORK/$port.raw" | tr -d ' ')
[ "$first" = 255 ] || fail "the first byte is $first, not the start byte"
echo PASS
