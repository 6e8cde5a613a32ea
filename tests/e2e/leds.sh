#!/usr/bin/env bash
# A strip described by its LEDs along the edges, on every output: the real
# program on a known picture, its frames on a virtual strip (serial,
# adalight) and on UDP sockets of the test's own on the loopback address
# (wled, ddp, e131), byte-equal to colours worked out from the picture by
# tests/e2e/leds_expect.py.
#
# LUMIVEX_LEDS_CASE=unresolvable runs only the case of a host name that does
# not resolve; it is registered to run in a network namespace of its own, so
# that no question about the name leaves the machine.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/light_frames.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"
here=$(dirname "$0")

screen=1920x1080
# Quadrants and a green stripe across the top and bottom edges, so that LEDs
# straddle colours and their means are not just the quadrants'.
picture=(960x540+0+0=c86432 960x540+960+0=0000ff 960x540+0+540=0a141e 960x540+960+540=ffffff
         100x1080+500+0=40ff80)
neutral=(Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 WorkMode=0 StartMode=0
         onLumivex=true LedLayout=edges)

expect() { # LAYOUT [ORDER]
    python3 "$here/leds_expect.py" "$screen" "$(IFS=,; echo "${picture[*]}")" "$@"
}

stop_program() {
    kill "$LUMIVEX_PID" 2>/dev/null
    wait "$LUMIVEX_PID" 2>/dev/null
}

# Frames of SIZE bytes from a strip's raw bytes, one per line, in decimal.
strip_frames() {
    od -An -v -tu1 -w"$2" "$WORK/$1.raw" | awk -v n="$2" 'NF == n { $1 = $1; print }'
}

serial_case() { # NAME OUTPUT HEADER LAYOUT ORDER
    local name=$1 output=$2 header=$3 layout=$4 order=$5 leds body size got
    body=$(expect "$layout" "$order")
    leds=$(($(wc -w <<<"$body") / 3))
    size=$(($(wc -w <<<"$header") + 3 * leds))
    e2e_strip "$name" 24
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$name" Output="$output" ColorOrder="$order" "${neutral[@]}" $(layout_keys "$layout")
    e2e_start
    e2e_wait 30 bash -c "[ \$(stat -c %s '$WORK/$name.raw' 2>/dev/null || echo 0) -ge $((size * 4)) ]" \
        || fail "$output: fewer than 4 frames of $size bytes arrived"
    got=$(strip_frames "$name" "$size" | head -n 4 | sort -u)
    [ "$got" = "$header $body" ] || fail "$output frames: expected [$header $body], got [$got]"
    stop_program
}

network_case() { # OUTPUT LAYOUT ORDER [KEY=VALUE...] -- checker args
    local output=$1 layout=$2 order=$3; shift 3
    local keys=() sink=$WORK/$output.$RANDOM
    while [ "$1" != -- ]; do keys+=("$1"); shift; done; shift
    python3 "$here/udp_sink.py" "$sink.port" "$sink.grams" &
    E2E_PIDS+=($!)
    e2e_wait 10 test -s "$sink.port" || fail "the UDP sink did not start"
    # shellcheck disable=SC2046
    e2e_settings Output="$output" OutputHost=127.0.0.1 OutputPort="$(cat "$sink.port")" ColorOrder="$order" \
        "${neutral[@]}" $(layout_keys "$layout") "${keys[@]}"
    e2e_start
    local body
    body=$(expect "$layout" "$order")
    e2e_wait 30 python3 "$here/udp_frames.py" "$output" "$sink.grams" "$body" 3 "$@" \
        || fail "$output: $(python3 "$here/udp_frames.py" "$output" "$sink.grams" "$body" 3 "$@" 2>&1)"
    stop_program
}

e2e_xvfb "$screen"
e2e_tray
"$LUMIVEX_PICTURE" "${picture[@]}" >"$WORK/picture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"

if [ "${LUMIVEX_LEDS_CASE:-}" = unresolvable ]; then
    # A reserved name (RFC 6761) that no resolver may find: the error state
    # with the reason, one debug line, and the program runs on.
    e2e_session_bus
    e2e_settings Output=wled OutputHost=lumivex.invalid "${neutral[@]}" $(layout_keys 4,2,4,2,0,bottom-left,clockwise,10)
    e2e_start
    state() {
        dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \
            org.freedesktop.DBus.Properties.Get string:io.github.lumivex.Lumivex string:State 2>/dev/null \
            | grep -o '"[a-z]*"'
    }
    e2e_wait 20 bash -c "grep -q 'lumivex.invalid.*not found' '$WORK/lumivex.log'" || fail "no debug line names the host"
    e2e_wait 10 bash -c "[ \"\$(dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex \
        /io/github/lumivex/Lumivex org.freedesktop.DBus.Properties.Get string:io.github.lumivex.Lumivex \
        string:State | grep -o '\"[a-z]*\"')\" = '\"error\"' ]" || fail "the state is not error: $(state)"
    sleep 1
    [ "$(grep -c 'lumivex.invalid.*not found' "$WORK/lumivex.log")" = 1 ] || fail "not exactly one debug line for the lookup"
    kill -0 "$LUMIVEX_PID" || fail "the program ended"
    echo PASS
    exit 0
fi

# Serial: 0xFF and one triplet per LED; clockwise from the bottom-left.
serial_case "lvxS$$" serial 255 4,2,4,2,0,bottom-left,clockwise,10 RGB
# Adalight: its header for 12 LEDs (N - 1 = 11, checksum 0 ^ 11 ^ 0x55 = 94),
# a gap at the foot, counterclockwise from the top-right corner, GRB.
serial_case "lvxA$$" adalight "65 100 97 0 11 94" 3,2,5,2,3,top-right,counterclockwise,7 GRB

# WLED: DRGB for 12 LEDs, then DNRGB for 600 in parts of 489.
network_case wled 4,2,4,2,0,bottom-left,clockwise,10 BGR WledTimeout=5 -- 5
network_case wled 200,100,200,100,0,top-left,clockwise,5 RGB -- 2
# DDP: 600 LEDs split over two datagrams, the push flag on the last.
network_case ddp 200,100,200,100,6,bottom-right,counterclockwise,5 GRB --
# E1.31: 200 LEDs in two universes from universe 7.
network_case e131 60,40,60,40,0,bottom-left,clockwise,10 RGB E131Universe=7 -- 7

echo PASS
