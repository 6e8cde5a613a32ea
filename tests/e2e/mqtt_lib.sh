# The MQTT side of the end-to-end tests; source it after lib.sh. A broker of
# the test's own (Debian's mosquitto) on a free loopback port, stopped by its
# PID, and the third-party clients mosquitto_sub and mosquitto_pub.
#
#   mqtt_broker NAME [CONFIG LINE...]   start a broker; its port in $MQTT_PORT (kept
#                                       across a restart of the same NAME), config
#                                       $WORK/NAME.conf, log $WORK/NAME.log
#   mqtt_broker_stop NAME               stop it and wait for its end
#   mqtt_get TOPIC [SECONDS]            the retained message of TOPIC (fails without one)
#   mqtt_pub TOPIC MESSAGE              publish MESSAGE (not retained)
#   mqtt_json_is TOPIC PYTHON-EXPR      the retained message, read as JSON into `m`,
#                                       makes the expression true
#   lumivex_said TEXT                   the program's log holds TEXT
MQTT_PORT=
MQTT_SUB_ARGS=()

mqtt_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

mqtt_broker() {
    local name=$1; shift
    local var="MQTT_PID_$name" try line
    for try in 1 2 3 4 5; do
        [ -n "$MQTT_PORT" ] || MQTT_PORT=$(mqtt_free_port)
        {
            # As root the broker would become the user "mosquitto", who may not write here.
            echo "user $(id -un)"
            echo "per_listener_settings true"
            echo "log_dest file $WORK/$name.log"
            echo "log_type all"
            echo "persistence false"
            echo "listener $MQTT_PORT 127.0.0.1"
            if [ $# -eq 0 ]; then echo "allow_anonymous true"; fi
            for line in "$@"; do echo "$line"; done
        } >"$WORK/$name.conf"
        : >"$WORK/$name.log"
        mosquitto -c "$WORK/$name.conf" >>"$WORK/$name.stdout" 2>&1 &
        eval "$var=$!"
        E2E_PIDS+=($!)
        if e2e_wait 10 grep -q "Opening ipv4 listen socket on port $MQTT_PORT" "$WORK/$name.log" \
            && kill -0 "${!var}" 2>/dev/null; then
            return 0
        fi
        # The port was taken in the meantime: another one.
        kill "${!var}" 2>/dev/null
        MQTT_PORT=
    done
    fail "the broker $name did not start: $(cat "$WORK/$name.log" "$WORK/$name.stdout" 2>/dev/null)"
}

mqtt_broker_stop() {
    local var="MQTT_PID_$1"
    kill "${!var}" 2>/dev/null
    e2e_wait 10 bash -c "! kill -0 ${!var} 2>/dev/null" || fail "the broker $1 did not stop"
    wait "${!var}" 2>/dev/null
    return 0
}

mqtt_get() {
    mosquitto_sub -h 127.0.0.1 -p "$MQTT_PORT" "${MQTT_SUB_ARGS[@]}" -t "$1" -C 1 -W "${2:-3}" --retained-only 2>/dev/null
}

mqtt_pub() {
    mosquitto_pub -h 127.0.0.1 -p "$MQTT_PORT" "${MQTT_SUB_ARGS[@]}" -t "$1" -m "$2"
}

mqtt_json_is() {
    local got
    got=$(mqtt_get "$1") || return 1
    MQTT_GOT=$got python3 -c '
import json, os, sys
m = json.loads(os.environ["MQTT_GOT"])
sys.exit(0 if eval(sys.argv[1]) else 1)' "$2"
}

lumivex_said() {
    grep -qF -- "$1" "$WORK/lumivex.log"
}
