#!/usr/bin/env bash
# The screen locked or the screen saver running, told by ActiveChanged on the
# session bus under both names desktops use. No desktop's screen saver runs
# on the tests' displays, so lamp_services.py stands in for them. While it is
# active the strip gets one dark frame and then nothing (the chain waits);
# when it ends the frames come again at once.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lamp.sh"

port=$(e2e_port_name)
e2e_xvfb 1024x768
e2e_tray
e2e_strip "$port" 3
e2e_session_bus
raw=$WORK/$port.raw
LIT="255 168 168 168"
DARK="255 0 0 0"
frames() { lamp_frame_count "$raw" 4; }

lamp_service screensaver org.freedesktop.ScreenSaver
lamp_service screensaver org.gnome.ScreenSaver

e2e_settings "ComPort=$port" "Channels=3" "WorkMode=1" "Delay=40" "StartMode=3" "onLumivex=true"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 lamp_grown "$raw" 4 0 10 || fail "no frames at launch"

for interface in org.freedesktop.ScreenSaver org.gnome.ScreenSaver; do
    emit() {
        dbus-send --session --print-reply --dest="$interface" /ScreenSaver io.github.lumivex.Test.Emit "boolean:$1" \
            >/dev/null || fail "$interface did not emit ActiveChanged($1)"
    }
    before=$(frames)
    emit true
    # The run that was pending may still have sent its frame: the dark one comes last.
    e2e_wait 10 bash -c "[ \"\$(od -An -v -tu1 -w4 '$raw' | tail -n 1 | tr -s ' ')\" = ' $DARK' ]" \
        || fail "$interface: no dark frame when the screen saver started"
    lamp_still "$raw" || fail "$interface: frames keep coming while the screen saver runs"
    dark=$(frames)
    [ "$(lamp_frames "$raw" 4 | tail -n +$((before + 1)) | grep -c -x "$DARK")" = 1 ] \
        || fail "$interface: not exactly one dark frame"
    sleep 1
    [ "$(frames)" = "$dark" ] || fail "$interface: frames while the screen saver runs"
    kill -0 "$LUMIVEX_PID" || fail "$interface: the program ended"

    emit false
    e2e_wait 10 lamp_grown "$raw" 4 "$dark" 10 || fail "$interface: no frames after the screen saver ended"
    [ "$(lamp_frames "$raw" 4 | tail -n 1)" = "$LIT" ] || fail "$interface: the frames after it are not backlight frames"
    echo "$interface: ok"
done
echo PASS
