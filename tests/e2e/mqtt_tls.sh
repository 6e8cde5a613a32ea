#!/usr/bin/env bash
# TLS to the broker with a CA and a certificate the test makes (openssl):
# trusted through MqttCaFile and matching the host name, connected; signed by
# another CA, or not naming the host connected to, refused with the reason
# before the broker hears a word of MQTT.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/mqtt_lib.sh"

e2e_xvfb 1024x768
e2e_tray
cd "$WORK" || fail "no work directory"
make_ca() { # NAME
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Lumivex test $1" \
        -keyout "$1.key" -out "$1.pem" >/dev/null 2>&1 || fail "openssl: no CA $1"
}
make_ca ca
make_ca other-ca
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr >/dev/null 2>&1 \
    || fail "openssl: no request"
printf 'subjectAltName=DNS:localhost\n' >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.pem >/dev/null 2>&1 || fail "openssl: no server certificate"
chmod 0644 server.key
mqtt_broker broker "allow_anonymous true" "cafile $WORK/ca.pem" "certfile $WORK/server.pem" "keyfile $WORK/server.key"
MQTT_SUB_ARGS=(--cafile "$WORK/ca.pem")
clients() { grep -c "New client connected" "$WORK/broker.log"; }
stop_program() {
    kill "$LUMIVEX_PID" 2>/dev/null
    e2e_wait 10 bash -c "! kill -0 $LUMIVEX_PID 2>/dev/null" || fail "the program did not end"
    wait "$LUMIVEX_PID" 2>/dev/null
    return 0
}

# trusted, and the name checked against the certificate
e2e_settings StartMode=1 MqttHost=localhost "MqttPort=$MQTT_PORT" MqttTls=true "MqttCaFile=$WORK/ca.pem" MqttTopic=lumivex/tls
e2e_start
e2e_wait 30 lumivex_said "MQTT: connected to localhost:$MQTT_PORT" || fail "not connected over TLS"
# read back over TLS by a third-party client
[ "$(mosquitto_sub -h localhost -p "$MQTT_PORT" --cafile "$WORK/ca.pem" -t lumivex/tls/availability -C 1 -W 5 --retained-only)" = online ] \
    || fail "not online over TLS"
stop_program

# signed by a CA that is not the one given
before=$(clients)
e2e_settings StartMode=1 MqttHost=localhost "MqttPort=$MQTT_PORT" MqttTls=true "MqttCaFile=$WORK/other-ca.pem"
e2e_start
e2e_wait 30 lumivex_said "MQTT: not connected to localhost:$MQTT_PORT: the certificate is not trusted" \
    || fail "an untrusted certificate was not refused with the reason"
[ "$(clients)" = "$before" ] || fail "the client spoke MQTT to an untrusted broker"
stop_program

# the right CA, but the certificate does not name the host connected to
e2e_settings StartMode=1 MqttHost=127.0.0.1 "MqttPort=$MQTT_PORT" MqttTls=true "MqttCaFile=$WORK/ca.pem"
e2e_start
e2e_wait 30 lumivex_said "MQTT: not connected to 127.0.0.1:$MQTT_PORT: the certificate is not trusted" \
    || fail "a certificate for another name was not refused"
[ "$(clients)" = "$before" ] || fail "the client spoke MQTT to a broker of another name"
stop_program
echo PASS
