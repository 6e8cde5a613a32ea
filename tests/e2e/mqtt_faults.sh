#!/usr/bin/env bash
# A broker that is not there at the start, stopped while the lights are on
# and started again: the lights never wait for it, the client tries again
# within its back-off and announces itself anew. The program's end: "offline"
# on "&Quit", and from the broker, as the connection's will, when it is killed.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/mqtt_lib.sh"

e2e_xvfb 1024x768
e2e_tray
port=$(e2e_port_name)
e2e_strip "$port" 3
raw=$WORK/$port.raw
grows() {
    local from; from=$(stat -c %s "$raw")
    e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge $((from + 40)) ]"
}
said_count() { grep -cF -- "$1" "$WORK/lumivex.log"; }

B=lumivex/faults
MQTT_PORT=$(mqtt_free_port)
e2e_settings "ComPort=$port" Channels=3 onLumivex=true StartMode=1 Delay=40 \
    MqttHost=127.0.0.1 "MqttPort=$MQTT_PORT" "MqttTopic=$B"
e2e_start
where="127.0.0.1:$MQTT_PORT"

# No broker at the start: refused, and the lights run all the same.
e2e_wait 20 lumivex_said "MQTT: not connected to $where: connection refused" \
    || fail "no reason told for the missing broker"
grows || fail "the lights wait for the broker"

mqtt_broker broker
e2e_wait 20 lumivex_said "MQTT: connected to $where" || fail "not connected once the broker is there"
e2e_wait 10 bash -c "mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t 'homeassistant/light/+/config' -C 1 -W 2 --retained-only" \
    || fail "not announced"

# Lost while the lights are on: they go on; back within the back-off, announced again
# (the broker keeps nothing, so the retained configuration is a new one). A
# connection that stood for more than 5 s starts the back-off at 1 s again.
sleep 6
mqtt_broker_stop broker
e2e_wait 20 lumivex_said "MQTT: not connected to $where: the connection was lost" || fail "the loss is not told"
grows || fail "the lights stopped with the broker"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
sleep 3
connected=$(said_count "MQTT: connected to $where")
mqtt_broker broker
# After 3 s away the next try comes within 8 s (1, 2, 4, 8 s).
e2e_wait 12 bash -c "[ \$(grep -cF 'MQTT: connected to $where' '$WORK/lumivex.log') -gt $connected ]" \
    || fail "not connected again within the back-off"
e2e_wait 10 bash -c "mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t 'homeassistant/light/+/config' -C 1 -W 2 --retained-only" \
    || fail "not announced again"
e2e_wait 10 bash -c "mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/state' -C 1 -W 2 --retained-only | grep -q '\"state\":\"ON\"'" \
    || fail "the state is not told again"
grows || fail "no frames after the broker came back"

# "&Quit": offline, said by the program itself.
e2e_wait 15 e2e_tray_icon || fail "no tray icon"
e2e_quit_from_tray
[ "$(mqtt_get "$B/availability")" = offline ] || fail "not offline after &Quit: $(mqtt_get "$B/availability")"
grep -q "Client lumivex_.* disconnected\." "$WORK/broker.log" || fail "the program did not say goodbye: $(tail "$WORK/broker.log")"

# Killed: the broker says it, from the will.
e2e_start
e2e_wait 20 bash -c "[ \"\$(mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/availability' -C 1 -W 2 --retained-only)\" = online ]" \
    || fail "not online after the new start"
mosquitto_sub -h 127.0.0.1 -p "$MQTT_PORT" -t "$B/availability" -W 20 >"$WORK/availability.txt" 2>&1 &
sub=$!
E2E_PIDS+=($sub)
e2e_wait 10 grep -qx online "$WORK/availability.txt" || fail "the watcher does not hear the availability"
kill -9 "$LUMIVEX_PID"
e2e_wait 10 grep -qx offline "$WORK/availability.txt" || fail "the broker did not say offline: $(cat "$WORK/availability.txt")"
echo PASS
