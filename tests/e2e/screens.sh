#!/usr/bin/env bash
# Several monitors under one X server, as RandR monitors (xrandr --setmonitor;
# the toolkit lists each monitor as a screen once the server's one output
# belongs to one of them), each showing a known picture; the lights' frames
# on virtual strips and UDP sockets of the test's own, byte-equal to the
# colours tests/e2e/leds_expect.py works out from the picture and the
# monitors' geometry.
#
# LUMIVEX_SCREENS_CASE picks the case:
#   span     one light with Screen=all over two monitors of different heights,
#            and over three stacked ones (LEDs partly and wholly on no monitor)
#   lights   a light per monitor, one on a serial strip and one on WLED
#   name     a light found by ScreenName after the monitors swap places
#   bars     black bars on one monitor: its areas move, the other's do not
#   removed  a monitor taken away while the lights are on and given back
#   unplug   one of two controllers unplugged and plugged in again
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/light_frames.sh"
: "${LUMIVEX_PICTURE:?LUMIVEX_PICTURE must name the lumivex-picture binary}"
here=$(dirname "$0")
case_name=${LUMIVEX_SCREENS_CASE:?LUMIVEX_SCREENS_CASE must name the case}

neutral=(Brightness=255 Saturation=0 Red=128 Green=128 Blue=128 Threshold=0 WorkMode=0 StartMode=0
         onLumivex=true LedLayout=edges Delay=40 Channels=24)

# The monitors NAME=WxH+X+Y, the first on the server's output (so that the
# output's own monitor gives way), the others on none.
monitors() {
    local first=1 m name geo w h x y
    for m in "$@"; do
        name=${m%%=*} geo=${m#*=}
        IFS='x+' read -r w h x y <<<"$geo"
        if ((first)); then
            xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" screen >/dev/null || fail "monitor $name"
            first=0
        else
            xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" none >/dev/null || fail "monitor $name"
        fi
    done
}

add_monitor() { # NAME=WxH+X+Y, on no output
    local name=${1%%=*} geo=${1#*=} w h x y
    IFS='x+' read -r w h x y <<<"$geo"
    xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))+$x+$y" none >/dev/null || fail "monitor $name"
}

# The place of monitor NAME in the server's list, which is the toolkit's order.
monitor_index() {
    xrandr --listmonitors | awk -v n="$1" 'NR > 1 { name = $2; sub(/^[+*]+/, "", name) } NR > 1 && name == n { sub(":", "", $1); print $1 }'
}

show_picture() { # RECT=COLOUR...
    "$LUMIVEX_PICTURE" "$@" >"$WORK/picture.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 10 grep -q ready "$WORK/picture.log" || fail "the picture did not appear"
}

expect() { # SIZE LAYOUT [options of leds_expect.py]
    local size=$1 layout=$2; shift 2
    python3 "$here/leds_expect.py" "$size" "$(IFS=,; echo "${picture[*]}")" "$layout" RGB "$@"
}

# Frames a second arriving on strip NAME of SIZE bytes, over SECONDS.
strip_rate() { # NAME SIZE SECONDS
    local a b
    a=$(stat -c %s "$WORK/$1.raw")
    sleep "$3"
    b=$(stat -c %s "$WORK/$1.raw")
    echo $(((b - a) / $2 / $3))
}

within() { # A B PERCENT: A within PERCENT of B
    local a=$1 b=$2 p=$3
    ((b > 0 && a * 100 >= b * (100 - p) && a * 100 <= b * (100 + p)))
}

udp_sink() { # FILE-PREFIX
    python3 "$here/udp_sink.py" "$1.port" "$1.grams" &
    E2E_PIDS+=($!)
    e2e_wait 10 test -s "$1.port" || fail "the UDP sink did not start"
}

bus_state() {
    dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \
        org.freedesktop.DBus.Properties.Get string:io.github.lumivex.Lumivex string:State 2>/dev/null \
        | grep -o '"[a-z]*"' | tr -d '"'
}

log_has() { grep -qF -- "$1" "$WORK/lumivex.log"; }
log_count() { grep -cF -- "$1" "$WORK/lumivex.log"; }
# Whether the log holds more than COUNT lines with TEXT.
log_more() { (($(log_count "$2") > $1)); }

# Two monitors side by side, the left one lower: below it lies a part of
# the display that is on no monitor, painted loud so that counting it shows.
two_side_by_side() {
    e2e_xvfb 1280x480
    monitors A=640x360+0+0 B=640x480+640+0
    e2e_tray
    picture=(320x180+0+0=c86432 320x180+320+0=0000ff 320x180+0+180=0a141e 320x180+320+180=ffffff
             640x240+640+0=40ff80 640x240+640+240=802010 640x120+0+360=ff00ff 60x480+900+0=123456)
    show_picture "${picture[@]}"
}

case $case_name in
span)
    two_side_by_side
    strip="lvxSpan$$"
    layout=8,3,8,3,0,bottom-left,clockwise,10
    body=$(expect 1280x480 "$layout" --screens 640x360+0+0,640x480+640+0)
    e2e_strip "$strip" 24
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$strip" Output=serial Screen=all "${neutral[@]}" $(layout_keys "$layout")
    e2e_start
    e2e_wait 30 strip_shows "$strip" "$body" \
        || fail "all screens: expected [255 $body], got [$(last_frame "$strip" $(($(wc -w <<<"$body") + 1)))]"
    # The last four LEDs, along the bottom of the lower monitor's half, lie
    # wholly on no monitor: black.
    [ "$(awk '{ print $(NF-11), $(NF-10), $(NF-9), $NF }' <<<"$body")" = "0 0 0 0" ] \
        || fail "the bottom-left LEDs should be on no monitor: $body"
    kill "$LUMIVEX_PID"; wait "$LUMIVEX_PID" 2>/dev/null

    # Three stacked, of three widths: the layout over the rectangle holding them.
    xrandr --delmonitor B >/dev/null
    xrandr --delmonitor A >/dev/null
    monitors T=400x160+100+0 M=640x160+0+160 L=200x160+200+320
    body=$(expect 640x480 "$layout" --screens 400x160+100+0,640x160+0+160,200x160+200+320)
    e2e_start
    e2e_wait 30 strip_shows "$strip" "$body" \
        || fail "stacked: expected [255 $body], got [$(last_frame "$strip" $(($(wc -w <<<"$body") + 1)))]"
    ;;
lights)
    two_side_by_side
    strip="lvxOne$$" sink=$WORK/wled
    udp_sink "$sink"
    first=4,2,4,2,0,bottom-left,clockwise,10
    second=6,4,6,4,0,top-left,clockwise,8
    body1=$(expect 640x360 "$first")
    body2=$(expect 640x480 "$second" --origin 640,0)
    e2e_strip "$strip" 24
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$strip" Output=serial ScreenName=A "${neutral[@]}" $(layout_keys "$first") \
        "[Light2]" ScreenName=B Output=wled OutputHost=127.0.0.1 "OutputPort=$(cat "$sink.port")" \
        $(layout_keys "$second") LedLayout=edges
    e2e_start
    e2e_wait 30 strip_shows "$strip" "$body1" || fail "light 1: expected [255 $body1], got [$(last_frame "$strip" 37)]"
    e2e_wait 30 wled_shows "$sink.grams" "$body2" || fail "light 2: expected [$body2], got [$(tail -n 1 "$sink.grams")]"
    ;;
name)
    two_side_by_side
    strip="lvxName$$"
    layout=4,2,4,2,0,bottom-left,clockwise,10
    bodyB=$(expect 640x480 "$layout" --origin 640,0)
    bodyA=$(expect 640x360 "$layout")
    [ "$bodyA" != "$bodyB" ] || fail "the two monitors must show different frames"
    e2e_strip "$strip" 24
    # The number names B now; the name stays with B when the order changes.
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$strip" Output=serial "Screen=$(monitor_index B)" ScreenName=B "${neutral[@]}" \
        $(layout_keys "$layout")
    e2e_start
    e2e_wait 30 strip_shows "$strip" "$bodyB" || fail "before: expected B's [255 $bodyB], got [$(last_frame "$strip" 37)]"
    # A given up and made again goes to the end of the list: the number
    # the file holds is A's now.
    before=$(monitor_index B)
    xrandr --delmonitor A >/dev/null
    monitors A=640x360+0+0
    after=$(monitor_index B)
    [ "$before" != "$after" ] || fail "the monitors did not change places ($before)"
    [ "$(monitor_index A)" = "$before" ] || fail "A is not where B was: $(xrandr --listmonitors)"
    sleep 1
    e2e_wait 30 strip_shows "$strip" "$bodyB" || fail "after: expected B's [255 $bodyB], got [$(last_frame "$strip" 37)]"
    ;;
bars)
    # A film with bars at the top and the bottom on A only; B full.
    e2e_xvfb 1280x480
    monitors A=640x360+0+0 B=640x480+640+0
    e2e_tray
    picture=(640x54+0+0=000000 640x54+0+306=000000 320x252+0+54=c86432 320x252+320+54=0000ff
             640x240+640+0=40ff80 640x240+640+240=802010 640x120+0+360=ff00ff)
    show_picture "${picture[@]}"
    strip="lvxBarsA$$" sink=$WORK/wled
    udp_sink "$sink"
    layout=4,2,4,2,0,bottom-left,clockwise,10
    bodyA=$(expect 640x360 "$layout" --area 640x252+0+54)
    plainA=$(expect 640x360 "$layout")
    bodyB=$(expect 640x480 "$layout" --origin 640,0)
    [ "$bodyA" != "$plainA" ] || fail "the bars must change A's frame"
    e2e_strip "$strip" 24
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$strip" Output=serial ScreenName=A BlackBars=true "${neutral[@]}" $(layout_keys "$layout") \
        "[Light2]" ScreenName=B Output=wled OutputHost=127.0.0.1 "OutputPort=$(cat "$sink.port")" \
        $(layout_keys "$layout") LedLayout=edges
    e2e_start
    e2e_wait 30 strip_shows "$strip" "$bodyA" || fail "A inside its bars: expected [255 $bodyA], got [$(last_frame "$strip" 37)]"
    e2e_wait 10 wled_shows "$sink.grams" "$bodyB" || fail "B: expected [$bodyB], got [$(tail -n 1 "$sink.grams")]"
    sleep 1.5
    wled_shows "$sink.grams" "$bodyB" || fail "B moved with A's bars: [$(tail -n 1 "$sink.grams")]"
    ;;
removed)
    e2e_session_bus
    two_side_by_side
    strip="lvxKeep$$" sink=$WORK/wled
    udp_sink "$sink"
    layout=4,2,4,2,0,bottom-left,clockwise,10
    body1=$(expect 640x360 "$layout")
    body2=$(expect 640x480 "$layout" --origin 640,0)
    e2e_strip "$strip" 24
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$strip" Output=serial ScreenName=A "${neutral[@]}" $(layout_keys "$layout") \
        "[Light2]" Name=Shelf ScreenName=B Output=wled OutputHost=127.0.0.1 "OutputPort=$(cat "$sink.port")" \
        $(layout_keys "$layout") LedLayout=edges
    e2e_start
    e2e_wait 30 strip_shows "$strip" "$body1" || fail "light 1 did not start: [$(last_frame "$strip" 37)]"
    e2e_wait 30 wled_shows "$sink.grams" "$body2" || fail "light 2 did not start: [$(tail -n 1 "$sink.grams")]"
    e2e_wait 10 bash -c "[ \"\$(dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex org.freedesktop.DBus.Properties.Get string:io.github.lumivex.Lumivex string:State | grep -o '\"[a-z]*\"')\" = '\"on\"' ]" \
        || fail "the state is not on: $(bus_state)"
    rate_before=$(strip_rate "$strip" 37 2)

    xrandr --delmonitor B >/dev/null
    e2e_wait 10 log_has 'Light "Shelf" error "Screen B is not connected."' || fail "no error line for the light on B"
    [ "$(bus_state)" = error ] || fail "the state is not error: $(bus_state)"
    # Its last frame is dark; the other light goes on at its rate.
    e2e_wait 5 wled_shows "$sink.grams" "$(expect 640x480 "$layout" --origin 640,0 --screens 1x1+5000+5000)" \
        || fail "light 2 not dark: [$(tail -n 1 "$sink.grams")]"
    grams=$(wc -l <"$sink.grams")
    rate_during=$(strip_rate "$strip" 37 2)
    within "$rate_during" "$rate_before" 25 || fail "light 1's rate went from $rate_before to $rate_during"
    strip_shows "$strip" "$body1" || fail "light 1 changed: [$(last_frame "$strip" 37)]"
    [ "$(wc -l <"$sink.grams")" = "$grams" ] || fail "light 2 kept sending without its screen"

    ons=$(log_count 'Light "Shelf" on')
    add_monitor B=640x480+640+0
    e2e_wait 10 log_more "$ons" 'Light "Shelf" on' || fail "the light on B did not come back"
    e2e_wait 10 wled_shows "$sink.grams" "$body2" || fail "light 2 back: [$(tail -n 1 "$sink.grams")]"
    e2e_wait 5 bash -c "[ \"\$(dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex org.freedesktop.DBus.Properties.Get string:io.github.lumivex.Lumivex string:State | grep -o '\"[a-z]*\"')\" = '\"on\"' ]" \
        || fail "the state is not on again: $(bus_state)"
    ;;
unplug)
    two_side_by_side
    one="lvxFirst$$" two="lvxSecond$$"
    layout=4,2,4,2,0,bottom-left,clockwise,10
    body1=$(expect 640x360 "$layout")
    body2=$(expect 640x480 "$layout" --origin 640,0)
    e2e_strip "$one" 24
    e2e_strip "$two" 24
    # shellcheck disable=SC2046
    e2e_settings "ComPort=$one" Output=serial ScreenName=A Reconnect=true "${neutral[@]}" $(layout_keys "$layout") \
        "[Light2]" "ComPort=$two" Output=serial ScreenName=B $(layout_keys "$layout") LedLayout=edges
    e2e_start
    e2e_wait 30 strip_shows "$one" "$body1" || fail "light 1 did not start: [$(last_frame "$one" 37)]"
    e2e_wait 30 strip_shows "$two" "$body2" || fail "light 2 did not start: [$(last_frame "$two" 37)]"
    rate_before=$(strip_rate "$one" 37 2)

    e2e_strip_stop "$two"
    e2e_wait 10 log_has 'Light "Light 2" error' || fail "no error line for the unplugged light"
    rate_during=$(strip_rate "$one" 37 2)
    within "$rate_during" "$rate_before" 25 || fail "light 1's rate went from $rate_before to $rate_during"
    kill -0 "$LUMIVEX_PID" || fail "the program ended"

    ons=$(log_count 'Light "Light 2" on')
    rm -f "$WORK/$two.raw"
    e2e_strip "$two" 24
    e2e_wait 20 log_more "$ons" 'Light "Light 2" on' || fail "the unplugged light did not come back"
    e2e_wait 10 strip_shows "$two" "$body2" || fail "light 2 back: [$(last_frame "$two" 37)]"
    strip_shows "$one" "$body1" || fail "light 1 changed: [$(last_frame "$one" 37)]"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
echo PASS
