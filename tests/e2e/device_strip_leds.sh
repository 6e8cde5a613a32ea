#!/usr/bin/env bash
# The virtual strip with a strip along the edges: 300 LEDs from the real
# program, first as plain frames, then as Adalight frames, on the strip's
# pseudo-terminal. The strip's standard output goes through a pipe to tee, as
# a user would keep a log: its lines must come while it runs (not only when
# it ends), each with the rate of whole frames and the LEDs' colours.
. "$(dirname "$0")/lib.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray

# The strip, its lines through tee into a file; $! is the strip itself.
"$LUMIVEX_STRIP" --link "/dev/$port" --leds 300 --raw "$WORK/$port.raw" \
    2>"$WORK/strip.err" > >(tee "$WORK/strip.out" >/dev/null) &
strip=$!
E2E_PIDS+=($strip)
E2E_LINKS+=("/dev/$port")
e2e_wait 10 test -L "/dev/$port" || fail "the strip did not make its link"
# The first line tells what to choose, at once.
e2e_wait 5 grep -q "^Choose port \"$port\" in Lumivex with 300 LEDs along the edges" "$WORK/strip.out" \
    || fail "no first line through the pipe: $(cat "$WORK/strip.out" "$WORK/strip.err")"

# 300 LEDs: 100 on top and bottom, 50 on each side. The Backlight with the
# default colours gives every LED 168, 168, 168 (a8a8a8).
edges=(LedLayout=edges LedsTop=100 LedsRight=50 LedsBottom=100 LedsLeft=50 LedBottomGap=0)
run_case() { # OUTPUT KIND
    local output=$1 kind=$2 before lines rate
    before=$(wc -l <"$WORK/strip.out")
    e2e_settings "ComPort=$port" "Output=$output" "WorkMode=1" "StartMode=1" "Delay=40" "onLumivex=true" \
        "BaudRate=921.600" "DataBits=8 bits" "StopBits=1 bit" "Parity=None" "FlowControl=None" "DarkWhenOff=false" "${edges[@]}"
    e2e_start
    # Lines of whole frames, while the strip runs: one a second.
    e2e_wait 15 bash -c "[ \$(tail -n +$((before + 1)) '$WORK/strip.out' | grep -c '^[0-9.]* frames/s  300 LEDs$kind: a8a8a8\*300$') -ge 3 ]" \
        || fail "$output: no rate lines came through the pipe: $(tail -n 5 "$WORK/strip.out")"
    kill -0 "$strip" || fail "$output: the strip ended"
    lines=$(tail -n +$((before + 1)) "$WORK/strip.out" | grep '^[0-9.]* frames/s  300 LEDs')
    # No line tells of a write of the wrong length.
    if grep -q 'got ' <<<"$lines"; then fail "$output: the strip saw writes of the wrong length: $lines"; fi
    # The rate is of whole frames: never more than the refresh delay allows (25 a second).
    rate=$(grep -o '^[0-9.]*' <<<"$lines" | tail -n 1)
    awk -v r="$rate" 'BEGIN { exit !(r > 0 && r < 26) }' || fail "$output: a rate of $rate frames/s"
    kill "$LUMIVEX_PID"
    wait "$LUMIVEX_PID" 2>/dev/null
}

run_case serial ""
# The bytes behind the lines: plain frames of 901 bytes, 0xFF first (a black
# one may come first, when the lights come on).
od -An -tu1 -v -w901 "$WORK/$port.raw" | awk 'NF == 901 { if ($2 == 168 && $901 == 168) n++; else if ($2 != 0) bad++;
    if ($1 != 255) bad++ } NF != 901 { bad++ } END { exit !(n >= 10 && bad == 0) }' \
    || fail "the plain frames are not 901 bytes of 0xFF and 168s"
plain=$(stat -c %s "$WORK/$port.raw")

run_case adalight " (Adalight)"
# Adalight frames: "Ada", 299 as 1 and 43, the checksum 1 ^ 43 ^ 0x55 = 127, 300 triplets.
tail -c +$((plain + 1)) "$WORK/$port.raw" | od -An -tu1 -v -w906 |
    awk 'NF == 906 { if ($7 == 168 && $906 == 168) n++; else if ($7 != 0) bad++;
    if ($1 != 65 || $2 != 100 || $3 != 97 || $4 != 1 || $5 != 43 || $6 != 127) bad++ } NF != 906 { bad++ }
    END { exit !(n >= 10 && bad == 0) }' || fail "the Adalight frames are not what the strip reported"

# The frames stop: one line says so.
e2e_wait 5 grep -q '^0.00 frames/s  300 LEDs (Adalight)' "$WORK/strip.out" || fail "no line when the frames stopped"
echo PASS
