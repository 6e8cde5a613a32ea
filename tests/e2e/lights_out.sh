# When the lights go off, the run that was already pending still sends its
# frame and only then closes the port. On a loaded machine that run can come
# seconds after the switch, so no fixed pause tells when the byte count is
# final; the port's closing does. Sourced by lib.sh and desktop_session.sh.
#
#   port_held PID DEVICE      the process PID has DEVICE (a resolved path) open
#   lights_out PID PORT RAW   wait until PID has closed /dev/PORT and the strip
#                             has passed on what came before (RAW keeps its size
#                             for a second); 1 when that takes longer than 20 s

port_held() {
    local fd
    for fd in "/proc/$1/fd/"*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$2" ] && return 0
    done
    return 1
}

lights_out() {
    local pid=$1 dev raw=$3 deadline=$((SECONDS + 20)) size last still=0
    dev=$(readlink -f "/dev/$2")
    while port_held "$pid" "$dev"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.2
    done
    last=$(stat -c %s "$raw")
    while ((still < 5)); do
        ((SECONDS >= deadline)) && return 1
        sleep 0.2
        size=$(stat -c %s "$raw")
        if [ "$size" = "$last" ]; then still=$((still + 1)); else still=0; last=$size; fi
    done
}
