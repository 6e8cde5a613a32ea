# The settings of an LED layout and the frames lights of many LEDs show, for
# the tests that check them byte for byte; source it from a test script.
#
#   layout_keys T,R,B,L,GAP,START,DIRECTION,DEPTH  the settings of that layout
#   last_frame NAME SIZE      the newest whole frame of SIZE bytes on strip
#                             NAME ($WORK/NAME.raw), in decimal
#   strip_shows NAME EXPECTED whether strip NAME's newest frame is 0xFF and EXPECTED
#   wled_shows GRAMS EXPECTED whether the newest WLED datagram (DRGB, one
#                             line of hex each) in the file GRAMS carries EXPECTED

layout_keys() {
    local t r b l g s d p
    IFS=, read -r t r b l g s d p <<<"$1"
    echo "LedsTop=$t LedsRight=$r LedsBottom=$b LedsLeft=$l LedBottomGap=$g LedStart=$s LedDirection=$d LedDepth=$p"
}

last_frame() { # NAME SIZE
    od -An -v -tu1 -w"$2" "$WORK/$1.raw" 2>/dev/null | awk -v n="$2" 'NF == n { $1 = $1; line = $0 } END { print line }'
}

strip_shows() { # NAME EXPECTED
    local n=$(($(wc -w <<<"$2") + 1))
    [ "$(last_frame "$1" "$n")" = "255 $2" ]
}

wled_shows() { # GRAMS EXPECTED
    local last
    last=$(tail -n 1 "$1" 2>/dev/null) || return 1
    [ "${last:0:2}" = 02 ] || return 1
    [ "$(python3 -c 'import sys; print(" ".join(str(b) for b in bytes.fromhex(sys.argv[1])[2:]))' "$last")" = "$2" ]
}
