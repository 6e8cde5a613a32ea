# The program's object on the session bus, and the newest frame on a strip
# of one LED (four bytes: the frame's first byte, then red, green and blue),
# for the tests that follow a light's Backlight colour. Source it after lib.sh
# (or desktop_session.sh).
#
#   bus ARGS...              dbus-send to the program's object; through the
#                            command $BUS_VIA when set (kwin_env, desk_user)
#   prop NAME                a property's value
#   prop_is NAME VALUE       whether it is VALUE
#   set_prop NAME TYPE:VALUE sets it
#   last_frame               the newest whole frame in $STRIP_RAW, in decimal
#   frame_is FRAME           whether it is FRAME
#   RED GREEN BLUE           the frames of those Backlight colours
#   one_led_desktop          Xvfb, the tray, a session bus and a strip of one
#                            LED: its port in $port, its bytes in $raw (and
#                            $STRIP_RAW)

NAME=io.github.lumivex.Lumivex
OBJ=/io/github/lumivex/Lumivex
# shellcheck disable=SC2086
bus() { ${BUS_VIA:-} dbus-send --session --print-reply=literal --dest="$NAME" "$OBJ" "$@"; }
prop() { bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:"$1" | awk '{ print $NF }'; }
prop_is() { [ "$(prop "$1")" = "$2" ]; }
set_prop() { bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:"$1" "variant:$2" >/dev/null; }
last_frame() { od -An -v -tu1 -w4 "$STRIP_RAW" | awk 'NF == 4 { $1 = $1; line = $0 } END { print line }'; }
frame_is() { [ "$(last_frame)" = "$1" ]; }
RED="255 255 0 0" GREEN="255 0 255 0" BLUE="255 0 0 255"

one_led_desktop() {
    e2e_xvfb 1024x768
    e2e_tray
    e2e_session_bus
    port=$(e2e_port_name)
    e2e_strip "$port" 3
    raw=$WORK/$port.raw
    STRIP_RAW=$raw
}
