#!/usr/bin/env bash
# Profiles switched by hand on the real program: the tray's "Profile"
# submenu (real clicks and keys), the hot key (a real key press), the bus
# and MQTT (a broker of the test's own). Each switch is seen on the strip
# (each profile has its own Backlight colour) and in settings.ini, announced
# on the bus and published; a name no profile has changes nothing.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/mqtt_lib.sh"
. "$(dirname "$0")/bus_and_strip.sh"

stored() { grep -qx "$1" "$WORK/settings.ini"; }

one_led_desktop
mqtt_broker broker

B=home/den/lumivex
e2e_settings "ComPort=$port" Channels=3 StartMode=3 onLumivex=true WorkMode=1 Delay=40 \
    Red=255 Green=0 Blue=0 Smoothing=0 \
    MqttHost=127.0.0.1 "MqttPort=$MQTT_PORT" "MqttTopic=$B" \
    "[Profile_2]" Name=Film WorkMode=1 Red=0 Green=255 Blue=0 Smoothing=0 \
    "[Profile_3]" Name=Game WorkMode=1 Red=0 Green=0 Blue=255 Smoothing=0
e2e_start
e2e_wait 30 prop_is Profile Default || fail "the bus does not tell the profile: $(prop Profile)"
e2e_wait 20 frame_is "$RED" || fail "Default's red is not on the strip: $(last_frame)"
e2e_watch_properties "$OBJ"
bus org.freedesktop.DBus.Introspectable.Introspect >"$WORK/introspect.xml" || fail "no introspection data"
for p in 'property name="Profile" type="s" access="readwrite"' 'property name="Profiles" type="as" access="read"'; do
    grep -qF "<$p" "$WORK/introspect.xml" || fail "introspection lacks $p"
done
profiles=$(bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:Profiles | tr -s ' \n' ' ')
grep -q 'Default Film Game' <<<"$profiles" || fail "Profiles reads: $profiles"
announced() { grep -A3 "string \"Profile\"" "$WORK/signals.txt" | grep -q "variant *string \"$1\""; }

# --- the hot key: the next profile
xdotool key ctrl+alt+p
e2e_wait 10 frame_is "$GREEN" || fail "ctrl+alt+p: Film's green is not on the strip: $(last_frame)"
e2e_wait 10 stored Profile=Film || fail "ctrl+alt+p: Profile=Film not stored: $(cat "$WORK/settings.ini")"
e2e_wait 10 announced Film || fail "the switch to Film was not announced: $(cat "$WORK/signals.txt")"

# --- the bus
set_prop Profile string:Game >/dev/null || fail "Set Profile Game was refused"
e2e_wait 10 frame_is "$BLUE" || fail "bus: Game's blue is not on the strip: $(last_frame)"
e2e_wait 10 stored Profile=Game || fail "bus: Profile=Game not stored"
e2e_wait 10 announced Game || fail "the switch to Game was not announced"
err=$(set_prop Profile string:Flim 2>&1) && fail "Set Profile Flim was accepted"
grep -q 'org.freedesktop.DBus.Error.InvalidArgs' <<<"$err" || fail "Set Profile Flim: not InvalidArgs: $err"
sleep 0.5
frame_is "$BLUE" && stored Profile=Game || fail "a refused name changed the profile"

# --- MQTT: the select entity, its state, its commands
id=$(sed -n 's/^MqttId=//p' "$WORK/settings.ini")
e2e_wait 10 mqtt_get "homeassistant/select/${id}_profile/config" || fail "no retained select configuration"
mqtt_get "homeassistant/select/${id}_profile/config" >"$WORK/select.json"
light_device=$(mqtt_get "homeassistant/light/$id/config")
python3 - "$id" "$B" "$WORK/select.json" "$light_device" <<'PY' || fail "select configuration: $(cat "$WORK/select.json")"
import json, sys
uid, base, path, light = sys.argv[1:]
c = json.load(open(path))
assert c["name"] == "Profile" and c["unique_id"] == uid + "_profile", c
assert c["command_topic"] == base + "/profile/set" and c["state_topic"] == base + "/profile", c
assert c["options"] == ["Default", "Film", "Game"], c
assert c["availability_topic"] == base + "/availability", c
assert c["device"] == json.loads(light)["device"], c
PY
e2e_wait 10 bash -c "[ \"\$(mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/profile' -C 1 -W 3 --retained-only)\" = Game ]" \
    || fail "the profile state is not Game: $(mqtt_get "$B/profile")"
mqtt_pub "$B/profile/set" Default
e2e_wait 10 frame_is "$RED" || fail "MQTT: Default's red is not on the strip: $(last_frame)"
e2e_wait 10 stored Profile=Default || fail "MQTT: Profile=Default not stored"
e2e_wait 10 prop_is Profile Default || fail "the bus says $(prop Profile) after the MQTT command"
e2e_wait 10 bash -c "[ \"\$(mosquitto_sub -h 127.0.0.1 -p $MQTT_PORT -t '$B/profile' -C 1 -W 3 --retained-only)\" = Default ]" \
    || fail "the profile state is not Default: $(mqtt_get "$B/profile")"
mqtt_pub "$B/profile/set" Nope
e2e_wait 10 lumivex_said "MQTT command ignored: \"$B/profile/set\" no profile is called \"Nope\"" \
    || fail "no debug line for the unknown profile: $(grep MQTT "$WORK/lumivex.log" | tail -3)"
frame_is "$RED" && stored Profile=Default || fail "an unknown name changed the profile"

# --- the tray's submenu: Off lumivex, Profile ▸ Default, Film
e2e_tray_menu
xdotool key Down Down Right
sleep 0.5
xdotool key Down Return
e2e_wait 10 frame_is "$GREEN" || fail "tray: Film's green is not on the strip: $(last_frame)"
e2e_wait 10 stored Profile=Film || fail "tray: Profile=Film not stored"
e2e_wait 10 prop_is Profile Film || fail "the bus says $(prop Profile) after the tray's switch"

# every profile kept its own group, the sliders of each as they were
grep -A8 '^\[Profile_3\]' "$WORK/settings.ini" | grep -qx 'Blue=255' || fail "Game lost its values: $(cat "$WORK/settings.ini")"
grep -qx 'Red=255' "$WORK/settings.ini" || fail "Default lost its red"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
