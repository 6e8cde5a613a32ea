# Helpers of the lamp tests (lamp_*.sh): frames on the strip, the program's
# bus interface, and the tests' own stand-ins of desktop services. Sourced
# after lib.sh.
#
#   lamp_frames RAW SIZE      the whole frames in RAW, one a line ("255 168 ...")
#   lamp_frame_count RAW SIZE
#   lamp_grown RAW SIZE SINCE COUNT   COUNT frames more than SINCE
#   lamp_still RAW            wait until RAW keeps its size for a second
#   lamp_toggle               double-click on the tray icon
#   lamp_state                the State property on the session bus
#   lamp_state_is STATE
#   lamp_call METHOD          a method of the program's interface on the session bus
#   lamp_service KIND ARG     start lamp_services.py (see there) and wait until it is ready

lamp_frames() {
    od -An -v -tu1 -w"$2" "$1" 2>/dev/null | awk -v n="$2" 'NF == n { $1 = $1; print }'
}

lamp_frame_count() {
    echo $(($(stat -c %s "$1" 2>/dev/null || echo 0) / $2))
}

lamp_grown() {
    [ $(($(lamp_frame_count "$1" "$2") - $3)) -ge "$4" ]
}

lamp_still() {
    local last size still=0 deadline=$((SECONDS + 20))
    last=$(stat -c %s "$1")
    while ((still < 5)); do
        ((SECONDS >= deadline)) && return 1
        sleep 0.2
        size=$(stat -c %s "$1")
        if [ "$size" = "$last" ]; then still=$((still + 1)); else still=0; last=$size; fi
    done
}

lamp_toggle() {
    local icon
    icon=$(e2e_tray_icon) || fail "no tray icon to double-click"
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
}

lamp_state() {
    dbus-send --session --print-reply=literal --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \
        org.freedesktop.DBus.Properties.Get string:io.github.lumivex.Lumivex string:State 2>/dev/null \
        | awk '{ print $NF }'
}

lamp_state_is() {
    [ "$(lamp_state)" = "$1" ]
}

lamp_call() {
    dbus-send --session --print-reply --dest=io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \
        "io.github.lumivex.Lumivex.$1" >/dev/null || fail "the bus call $1 failed"
}

lamp_service() {
    local log="$WORK/service-$1-${2##*/}.log"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/lamp_services.py" "$@" >"$log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 20 grep -qx ready "$log" || { cat "$log" >&2; fail "the stand-in $1 did not start"; }
}
