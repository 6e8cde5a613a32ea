#!/usr/bin/env bash
# The program in a home-automation system, against a real broker (Debian's
# mosquitto) and its third-party clients: the discovery read back as Home
# Assistant reads it, the retained state, each command seen on the strip and
# in the state, changes made on the bus published, and bad commands ignored
# while the lights run and the program answers on the bus.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/mqtt_lib.sh"
. "$(dirname "$0")/bus_and_strip.sh"

stored() { grep -qx "$1" "$WORK/settings.ini"; }

one_led_desktop
mqtt_broker broker
size() { stat -c %s "$raw" 2>/dev/null || echo 0; }
grows() { local from; from=$(size); e2e_wait 15 bash -c "[ \$(stat -c %s '$raw') -ge $((from + 40)) ]"; }

B=home/den/lumivex
e2e_settings "ComPort=$port" Channels=3 StartMode=3 WorkMode=1 Delay=40 Brightness=192 \
    Red=10 Green=20 Blue=30 Smoothing=0 BlackBars=false \
    MqttHost=127.0.0.1 "MqttPort=$MQTT_PORT" "MqttTopic=$B"
e2e_start
e2e_wait 30 lumivex_said "MQTT: connected to 127.0.0.1:$MQTT_PORT" || fail "no connection to the broker"

# --- discovery, read back as Home Assistant reads it
id=$(sed -n 's/^MqttId=//p' "$WORK/settings.ini")
[ -n "$id" ] || fail "no MqttId kept in settings.ini"
e2e_wait 10 mqtt_get "homeassistant/light/$id/config" || fail "no retained light configuration"
for t in "homeassistant/light/$id/config" "homeassistant/number/${id}_smoothing/config" \
    "homeassistant/switch/${id}_blackbars/config"; do
    mqtt_get "$t" >"$WORK/config.json" || fail "no retained $t"
    python3 - "$t" "$id" "$B" "$WORK/config.json" <<'PY' || fail "$t: $(cat "$WORK/config.json")"
import json, sys
topic, uid, base, path = sys.argv[1:]
c = json.load(open(path))
kind = topic.split("/")[1]
assert c["availability_topic"] == base + "/availability"
d = c["device"]
assert d["identifiers"] == [uid] and d["name"] == "Lumivex" and d["model"] and d["sw_version"]
if kind == "light":
    assert c["schema"] == "json" and c["unique_id"] == uid
    assert c["command_topic"] == base + "/set" and c["state_topic"] == base + "/state"
    assert c["brightness"] is True and c["brightness_scale"] == 255
    assert c["supported_color_modes"] == ["rgb"]
    assert c["effect"] is True and c["effect_list"] == ["Screen", "Backlight", "Mood lamp"]
elif kind == "number":
    assert c["unique_id"] == uid + "_smoothing"
    assert c["command_topic"] == base + "/smoothing/set" and c["state_topic"] == base + "/smoothing"
    assert c["min"] == 0 and c["max"] == 2000
else:
    assert c["unique_id"] == uid + "_blackbars"
    assert c["command_topic"] == base + "/blackbars/set" and c["state_topic"] == base + "/blackbars"
    assert c["payload_on"] == "ON" and c["payload_off"] == "OFF"
PY
done
[ "$(mqtt_get "$B/availability")" = online ] || fail "availability is not online"

# --- the state after the start, retained, as the program's own
mqtt_json_is "$B/state" 'm == {"state": "OFF", "brightness": 192, "color_mode": "rgb",
    "color": {"r": 10, "g": 20, "b": 30}, "effect": "Backlight"}' \
    || fail "state after the start: $(mqtt_get "$B/state")"
[ "$(mqtt_get "$B/smoothing")" = 0 ] || fail "smoothing: $(mqtt_get "$B/smoothing")"
[ "$(mqtt_get "$B/blackbars")" = OFF ] || fail "black bars: $(mqtt_get "$B/blackbars")"

# --- commands: on, colour, brightness, effect, smoothing, black bars, off
mqtt_pub "$B/set" '{"state":"ON"}'
grows || fail "no frames after the command ON"
e2e_wait 10 mqtt_json_is "$B/state" 'm["state"] == "ON"' || fail "state not ON: $(mqtt_get "$B/state")"
e2e_wait 10 prop_is State on || fail "the bus says $(prop State) after ON"

mqtt_pub "$B/set" '{"color":{"r":255,"g":0,"b":0}}'
e2e_wait 10 frame_is "255 255 0 0" || fail "red is not on the strip: $(last_frame)"
e2e_wait 10 mqtt_json_is "$B/state" 'm["color"] == {"r": 255, "g": 0, "b": 0} and m["effect"] == "Backlight"' \
    || fail "state after the colour: $(mqtt_get "$B/state")"
e2e_wait 10 stored Red=255 || fail "the colour is not stored: $(cat "$WORK/settings.ini")"

# A colour chooses the Backlight: from the mood lamp too.
mqtt_pub "$B/set" '{"effect":"Mood lamp"}'
e2e_wait 10 mqtt_json_is "$B/state" 'm["effect"] == "Mood lamp"' || fail "effect: $(mqtt_get "$B/state")"
e2e_wait 10 prop_is Mode mood-lamp || fail "the bus says mode $(prop Mode)"
e2e_wait 10 stored WorkMode=2 || fail "the mode is not stored"
mqtt_pub "$B/set" '{"color":{"r":0,"g":0,"b":255}}'
e2e_wait 10 frame_is "255 0 0 255" || fail "blue is not on the strip: $(last_frame)"
e2e_wait 10 prop_is Mode backlight || fail "a colour left the mode $(prop Mode)"

mqtt_pub "$B/set" '{"brightness":40}'
e2e_wait 10 stored Brightness=40 || fail "the brightness is not stored: $(cat "$WORK/settings.ini")"
e2e_wait 10 mqtt_json_is "$B/state" 'm["brightness"] == 40' || fail "brightness: $(mqtt_get "$B/state")"
e2e_wait 10 bash -c "b=\$(od -An -v -tu1 -w4 '$raw' | awk 'NF == 4 { v = \$4 } END { print v }'); [ \$b -lt 255 ]" \
    || fail "the strip did not dim: $(last_frame)"

mqtt_pub "$B/smoothing/set" 700
e2e_wait 10 stored Smoothing=700 || fail "smoothing is not stored"
e2e_wait 10 prop_is Smoothing 700 || fail "the bus says smoothing $(prop Smoothing)"
e2e_wait 10 bash -c "[ \"\$(mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/smoothing' -C 1 -W 3 --retained-only)\" = 700 ]" \
    || fail "smoothing not published: $(mqtt_get "$B/smoothing")"
mqtt_pub "$B/smoothing/set" 0
mqtt_pub "$B/blackbars/set" ON
e2e_wait 10 stored BlackBars=true || fail "black bars are not stored"
e2e_wait 10 prop_is BlackBars true || fail "the bus says black bars $(prop BlackBars)"
e2e_wait 10 bash -c "[ \"\$(mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/blackbars' -C 1 -W 3 --retained-only)\" = ON ]" \
    || fail "black bars not published"

mqtt_pub "$B/set" '{"state":"OFF"}'
e2e_lights_out "$port" || fail "frames still arrive after the command OFF"
e2e_wait 10 mqtt_json_is "$B/state" 'm["state"] == "OFF"' || fail "state not OFF: $(mqtt_get "$B/state")"
e2e_wait 10 prop_is State off || fail "the bus says $(prop State) after OFF"

# --- changes made on the bus are published
bus "$NAME.SwitchOn" >/dev/null || fail "SwitchOn on the bus failed"
e2e_wait 10 mqtt_json_is "$B/state" 'm["state"] == "ON"' || fail "switching on on the bus not published"
set_prop Smoothing int32:250
e2e_wait 10 bash -c "[ \"\$(mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/smoothing' -C 1 -W 3 --retained-only)\" = 250 ]" \
    || fail "a smoothing set on the bus was not published: $(mqtt_get "$B/smoothing")"
set_prop Smoothing int32:0
bus "$NAME.SwitchOff" >/dev/null || fail "SwitchOff on the bus failed"
e2e_wait 10 mqtt_json_is "$B/state" 'm["state"] == "OFF"' || fail "switching off on the bus not published"
bus "$NAME.SwitchOn" >/dev/null || fail "SwitchOn on the bus failed"
e2e_wait 10 mqtt_json_is "$B/state" 'm["state"] == "ON"' || fail "switching on on the bus not published"
grows || fail "no frames after SwitchOn"

# --- bad commands while the lights run: frames go on, the bus answers
head -c $((1024 * 1024)) /dev/zero | tr '\0' '{' >"$WORK/big"
before=$(grep -c 'MQTT command' "$WORK/lumivex.log")
mqtt_pub "$B/set" 'not json'
mosquitto_pub -h 127.0.0.1 -p "$MQTT_PORT" -t "$B/set" -f "$WORK/big"
mqtt_pub "$B/set" '{"strobe":true,"flash":"long"}'
mqtt_pub "$B/set" '{"brightness":999,"state":"maybe","color":{"r":0,"g":255,"b":0}}'
mqtt_pub "$B/set" '[1,2,3]'
mqtt_pub "$B/smoothing/set" 99999
mqtt_pub "$B/blackbars/set" sometimes
e2e_wait 10 bash -c "[ \$(grep -c 'MQTT command' '$WORK/lumivex.log') -ge $((before + 7)) ]" \
    || fail "not one debug line per bad command: $(grep 'MQTT command' "$WORK/lumivex.log")"
[ "$(grep -c 'MQTT command' "$WORK/lumivex.log")" = $((before + 7)) ] || fail "more than one line per bad command"
# the known field in range still applies; the others change nothing
green() { set -- $(last_frame); [ "$2" = 0 ] && [ "$3" -gt 0 ] && [ "$4" = 0 ]; }
e2e_wait 10 green || fail "the colour of a command with bad fields is not on the strip: $(last_frame)"
e2e_wait 10 stored Green=255 || fail "the colour of a command with bad fields is not stored"
stored Brightness=40 || fail "an out-of-range brightness changed it"
stored Smoothing=0 || fail "an out-of-range smoothing changed it"
stored BlackBars=true || fail "a bad black-bars command changed it"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
grows || fail "frames stopped after the bad commands"
prop_is State on || fail "the bus does not answer after the bad commands"

# --- discovery turned off: the configurations are taken away (empty retained payloads)
kill "$LUMIVEX_PID"
e2e_wait 10 bash -c "! kill -0 $LUMIVEX_PID 2>/dev/null" || fail "the program did not end"
wait "$LUMIVEX_PID" 2>/dev/null
mqtt_get "homeassistant/light/$id/config" >/dev/null || fail "the configuration went with the program"
e2e_settings "ComPort=$port" Channels=3 StartMode=1 "MqttId=$id" MqttDiscovery=false \
    MqttHost=127.0.0.1 "MqttPort=$MQTT_PORT" "MqttTopic=$B"
e2e_start
e2e_wait 30 lumivex_said "MQTT: connected to 127.0.0.1:$MQTT_PORT" || fail "no connection without discovery"
for t in "homeassistant/light/$id/config" "homeassistant/number/${id}_smoothing/config" \
    "homeassistant/switch/${id}_blackbars/config" "homeassistant/select/${id}_profile/config"; do
    e2e_wait 10 bash -c "! mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$t' -C 1 -W 2 --retained-only" \
        || fail "$t is still announced with discovery off"
done
e2e_wait 10 mqtt_json_is "$B/state" 'm["state"] == "OFF"' || fail "no state without discovery"
echo PASS
