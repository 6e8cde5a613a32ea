#!/usr/bin/env bash
# A broker that wants a password: the right one from the secret store
# (gnome-keyring-daemon on the test's own session bus, unlocked with a
# password of the test's), a wrong one (not authorised, and no try faster
# than the back-off), and, where no secret store answers, the password file:
# taken when only the user may read it, refused with the reason otherwise.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/mqtt_lib.sh"
: "${LUMIVEX_KEYCHAIN_STORE:?LUMIVEX_KEYCHAIN_STORE must name the lumivex-keychain-store binary}"

e2e_xvfb 1024x768
e2e_tray
mosquitto_passwd -b -c "$WORK/broker.passwd" lumi 'right pass' || fail "mosquitto_passwd failed"
chmod 0600 "$WORK/broker.passwd"
mqtt_broker broker "allow_anonymous false" "password_file $WORK/broker.passwd"
where="127.0.0.1:$MQTT_PORT"
attempts() { grep -c "New connection from 127.0.0.1" "$WORK/broker.log"; }
stop_program() {
    kill "$LUMIVEX_PID" 2>/dev/null
    e2e_wait 10 bash -c "! kill -0 $LUMIVEX_PID 2>/dev/null" || fail "the program did not end"
    wait "$LUMIVEX_PID" 2>/dev/null
    return 0
}
settings() { e2e_settings StartMode=1 MqttHost=127.0.0.1 "MqttPort=$MQTT_PORT" MqttUser=lumi "$@"; }

# --- the secret store on a bus of the test's own, its files in a home of the test's own
e2e_session_bus
export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/.local/share XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p -m 0700 "$HOME"
printf 'keyring pass' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$WORK/keyring.log" 2>&1 &
keyring=$!
E2E_PIDS+=($keyring)
e2e_wait 20 bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true" \
    || fail "the secret store did not start: $(cat "$WORK/keyring.log")"

"$LUMIVEX_KEYCHAIN_STORE" lumi 127.0.0.1 'right pass' || fail "the password could not be kept"
settings
e2e_start
e2e_wait 30 lumivex_said "MQTT: connected to $where" || fail "not connected with the password of the secret store"
lumivex_said "Password: from the secret store" || fail "the password's source is not told"
grep -qF 'right pass' "$WORK/lumivex.log" && fail "the password is in a debug line"
grep -q pass "$WORK/settings.ini" && fail "the password is in settings.ini"
stop_program

# --- a wrong one: not authorised, and the tries follow the back-off
"$LUMIVEX_KEYCHAIN_STORE" lumi 127.0.0.1 'wrong pass' || fail "the password could not be kept"
settings
before=$(attempts)
e2e_start
e2e_wait 30 lumivex_said "MQTT: not connected to $where: not authorised" || fail "the refusal is not told"
first=$SECONDS
e2e_wait 20 bash -c "[ \$(grep -c 'New connection from 127.0.0.1' '$WORK/broker.log') -ge $((before + 3)) ]" \
    || fail "no tries after the refusal"
# The tries at 0, 1, 3, 7, 15 s: in 10 s no more than 4 or 5, where a retry each second would make 10.
sleep $((10 - (SECONDS - first)))
tries=$(($(attempts) - before))
[ "$tries" -le 5 ] || fail "$tries tries in 10 s: faster than the back-off"
grep -qF 'wrong pass' "$WORK/lumivex.log" && fail "the password is in a debug line"
stop_program

# --- no secret store: the password file
kill "$keyring"
e2e_wait 10 bash -c "! kill -0 $keyring 2>/dev/null" || fail "the secret store did not stop"
printf 'right pass\n' >"$WORK/mqtt-password"
chmod 0644 "$WORK/mqtt-password"
settings "MqttPasswordFile=$WORK/mqtt-password"
before=$(attempts)
e2e_start
e2e_wait 30 lumivex_said "the password file $WORK/mqtt-password may be read by others" \
    || fail "a password file others may read was not refused with the reason"
[ "$(attempts)" = "$before" ] || fail "connected with a refused password file"
chmod 0600 "$WORK/mqtt-password"
# Taken at the next try of the back-off.
e2e_wait 20 lumivex_said "MQTT: connected to $where" || fail "not connected with the password file"
lumivex_said "Password: from the file $WORK/mqtt-password" || fail "the password file's use is not told"
stop_program
echo PASS
