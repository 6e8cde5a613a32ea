#!/usr/bin/env bash
# A first start (no settings.ini) takes the USB serial adapter among the ports
# and, once the lights are on, puts it at 115200 baud with 8 data bits, as
# the far end of the line reads it with stty; the frames arrive whole, one
# triplet for each of the 14 zones along the screen's edges, and follow a
# known picture zone by zone. Stored values are still used as stored:
# BaudRate=9.600 gives 9600 baud, and DataBits=7 bits is what the program
# asks of the port (a pseudo-terminal refuses 7 data bits, which the program
# reports). A first start again, with only the user's pseudo-terminal link and
# another program's link that goes soon after the start, offers the user's
# link once the other has gone.

# Which port a first start takes depends on every port listed, and other tests
# link pseudo-terminals named like adapters into /dev meanwhile: the test has
# a /dev of its own (own_dev.sh).
. "$(dirname "$0")/own_dev.sh"
. "$(dirname "$0")/lib.sh"

# The test's line is a pseudo-terminal named like an ACM adapter; another one,
# listed before it, is named like no adapter.
port=ttyACM0
other=ttyAA0
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$other" 42
e2e_strip "$port" 42
raw="$WORK/$port.raw"
line() { stty -F "/dev/$port" -a; }

e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 e2e_main_window || fail "the window is not shown on a first start"
icon=$(e2e_tray_icon)
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge 250 ]" || fail "no frames on $port after switching on"
grep -q "Serial device  \"$port\"  open in " "$WORK/lumivex.log" || fail "the first start did not open $port"
grep -F " ===> All devices:  (" "$WORK/lumivex.log" | grep -qF "\"$other\"" || fail "$other is not listed"
[ ! -s "$WORK/$other.raw" ] || fail "frames went to $other"
line >"$WORK/stty.1"
grep -q 'speed 115200 baud' "$WORK/stty.1" || { cat "$WORK/stty.1" >&2; fail "the line is not at 115200 baud"; }
grep -qw 'cs8' "$WORK/stty.1" || { cat "$WORK/stty.1" >&2; fail "the line is not at 8 data bits"; }
# Frames of 1 + 42 bytes, each beginning with 0xFF.
frames=$(head -c 430 "$raw" | od -An -v -tu1 -w43 | awk '$1 != 255 || NF != 43 { bad++ } END { print bad + 0 }')
[ "$frames" = 0 ] || fail "$frames of the first ten frames are not whole"

# The zones along the edges on a known picture of greys, above everything
# (also the window): four columns of 256 pixels, the outer two in three bands
# that meet where the side zones do (rows 253 and 506 of 768). The default
# colours keep a grey grey and scale it by 192/255.
"$LUMIVEX_PICTURE" 256x253+0+0=282828 256x253+0+253=3c3c3c 256x262+0+506=505050 \
    256x768+256+0=646464 256x768+512+0=a0a0a0 \
    256x253+768+0=b4b4b4 256x253+768+253=c8c8c8 256x262+768+506=dcdcdc >"$WORK/picture.log" 2>&1 &
picture=$!
E2E_PIDS+=($picture)
e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"
sleep 0.5
: >"$raw"
e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge 430 ]" || fail "no frames after the picture appeared"
# Zones 0-2 up the left edge (80, 60, 40), 3-6 along the top (40, 100, 160,
# 180), 7-9 down the right edge (180, 200, 220), 10-13 back along the
# bottom (220, 160, 100, 80).
expected="255 60 60 60 45 45 45 30 30 30 30 30 30 75 75 75 120 120 120 135 135 135 135 135 135 150 150 150 165 165 165 165 165 165 120 120 120 75 75 75 60 60 60"
got=$(head -c 430 "$raw" | od -An -v -tu1 -w43 | awk 'NF == 43 { $1 = $1; print }' | sort -u)
[ "$got" = "$expected" ] || fail "first-start frames on the picture: expected [$expected], got [$got]"
kill "$picture"; wait "$picture" 2>/dev/null
# The first start shows the window; hide it before using the tray menu.
e2e_close "$(e2e_main_window)"
sleep 0.8
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"

# Stored values are used as stored.
: >"$raw"
e2e_settings "ComPort=$port" "Channels=24" "onLumivex=true" "BaudRate=9.600" "DataBits=7 bits"
e2e_start
e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge 250 ]" || fail "no frames with the stored settings"
line >"$WORK/stty.2"
grep -q 'speed 9600 baud' "$WORK/stty.2" || { cat "$WORK/stty.2" >&2; fail "the stored 9.600 is not used"; }
grep -qF 'Set data bits  DataBits( "7" )  error. ' "$WORK/lumivex.log" \
    || fail "the program did not ask for the stored 7 data bits"
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"

# A first start with only a pseudo-terminal link of the user's, while another
# program's link, listed before it, is there at the start and goes away soon
# after (as the links of other programs come and go): the port offered follows
# the list and is the user's link once the other one has gone.
e2e_strip_stop "$port"
e2e_strip_stop "$other"
rm -f "$WORK/settings.ini"
mine=ttyV0
passing=ttyLvxGone
e2e_strip "$passing" 42
e2e_strip "$mine" 42
e2e_start
e2e_wait 15 e2e_main_window || fail "the window is not shown on the third start, a first start again"
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
first=$(grep -F " ===> All devices:  (" "$WORK/lumivex.log" | head -n 1)
[[ $first == *"\"$passing\""* && $first == *"\"$mine\""* ]] || fail "the first list does not hold both links: $first"
e2e_strip_stop "$passing"
e2e_wait 10 bash -c "grep -F ' ===> All devices:  (' '$WORK/lumivex.log' | tail -n 1 | grep -vqF '\"$passing\"'" ||
    fail "the program did not notice that $passing went"
e2e_close "$(e2e_main_window)"
sleep 0.8
icon=$(e2e_tray_icon)
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait 15 bash -c "[ \$(stat -c %s '$WORK/$mine.raw') -ge 250 ]" || fail "no frames on $mine after switching on"
grep -q "Serial device  \"$mine\"  open in " "$WORK/lumivex.log" || fail "the first start did not open $mine"
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"
echo PASS
