# Shared set-up of the end-to-end tests; source it from a test script.
#
# Every test gets a private working directory ($WORK, also the program's
# working directory, so "settings.ini" lands there), a display of its own and
# its own processes, which are stopped by their PIDs when the script exits.
#
#   e2e_xvfb [WxH]            start Xvfb on a free display; exports DISPLAY
#   e2e_tray                  start trayer as the tray host
#   e2e_strip NAME CHANNELS   a virtual strip linked as /dev/NAME; its bytes go to $WORK/NAME.raw
#   e2e_strip_stop NAME       pull the strip away (the far end of the port goes)
#   e2e_lights_out NAME       after switching off: wait until the program has closed
#                             /dev/NAME and $WORK/NAME.raw is final (lights_out.sh)
#   e2e_start [ENV=VALUE...]  start lumivex in $WORK; $LUMIVEX_PID, log in $WORK/lumivex.log
#   e2e_wait SECONDS CMD...   retry CMD until it succeeds or the time is up
#   e2e_main_window           id of the shown "Lumivex" window (empty if none)
#   e2e_tray_icon             id of the program's icon embedded in the tray (empty if none)
#   e2e_tray_icons            ids of all the program's icons embedded in the tray, one a line
#   e2e_tray_menu             open the tray icon's menu; returns once it is on the screen
#   e2e_quit_from_tray        choose "&Quit" in the tray menu; waits for the end, returns its exit code
#   e2e_close WINDOW          WM_DELETE_WINDOW to a window (again while it stays mapped)
#   e2e_settings KEY=VALUE... write settings.ini in $WORK
#   e2e_port_name             a /dev name unique to this test run
#   e2e_system_bus            a private system bus of the same kind; exports DBUS_SYSTEM_BUS_ADDRESS
#   e2e_session_bus           a private session bus (nothing started on demand); exports
#                             DBUS_SESSION_BUS_ADDRESS
#   e2e_watch_properties OBJ  the PropertiesChanged signals of the object OBJ on the
#                             session bus, from now on, into $WORK/signals.txt
#   fail MESSAGE              end the test as failed
#
# Never name a port the machine lists itself (ttyS0 is the console): tests that
# switch the lights on use a strip of their own or a name that does not exist.

set -u
. "$(dirname "${BASH_SOURCE[0]}")/lights_out.sh"
: "${LUMIVEX_BIN:?LUMIVEX_BIN must name the lumivex binary}"
: "${LUMIVEX_STRIP:?LUMIVEX_STRIP must name the lumivex-strip binary}"
: "${LUMIVEX_XCLOSE:?LUMIVEX_XCLOSE must name the lumivex-xclose binary}"

WORK=$(mktemp -d /tmp/lumivex-e2e.XXXXXX)
E2E_PIDS=()
E2E_LINKS=()
LUMIVEX_PID=
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# Keep Qt on the XEmbed tray of trayer, not a StatusNotifier host on a session bus.
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb
export LC_ALL=C.UTF-8 LANG=C.UTF-8

# The last started first, each ended before the next is told: the program
# ends as its "&Quit" does on TERM, and needs its display and buses meanwhile.
e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null
        local n=0
        while kill -0 "${E2E_PIDS[i]}" 2>/dev/null && ((n < 30)); do sleep 0.1; n=$((n + 1)); done
        kill -9 "${E2E_PIDS[i]}" 2>/dev/null
    done
    for l in "${E2E_LINKS[@]}"; do rm -f "$l"; done
    if [ "${E2E_KEEP:-}" != 1 ]; then rm -rf "$WORK"; else echo "kept $WORK" >&2; fi
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$WORK/lumivex.log" ]; then
        echo "--- lumivex.log (last 40 lines) ---" >&2
        tail -n 40 "$WORK/lumivex.log" >&2
    fi
    exit 1
}

e2e_wait() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
    return 0
}

e2e_xvfb() {
    local size=${1:-1920x1080}
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    E2E_PIDS+=($!)
    e2e_wait 20 test -s "$WORK/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    e2e_wait 10 xdpyinfo || fail "display $DISPLAY does not answer"
}

e2e_tray() {
    trayer --edge top --align right --widthtype pixel --width 200 --height 32 \
        --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 10 xdotool search --class trayer || fail "trayer did not start"
}

e2e_port_name() {
    echo "ttyLvx$$"
}

e2e_strip() {
    local name=$1 channels=${2:-24}
    "$LUMIVEX_STRIP" --link "/dev/$name" --channels "$channels" --raw "$WORK/$name.raw" \
        >"$WORK/$name.strip.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_LINKS+=("/dev/$name")
    eval "E2E_STRIP_PID_${name}=$!"
    e2e_wait 10 test -L "/dev/$name" || fail "strip /dev/$name did not appear"
}

e2e_strip_stop() {
    local name=$1 var="E2E_STRIP_PID_$1"
    kill "${!var}" 2>/dev/null
    e2e_wait 5 bash -c "! kill -0 ${!var} 2>/dev/null"
}

e2e_lights_out() {
    lights_out "$LUMIVEX_PID" "$1" "$WORK/$1.raw"
}

e2e_settings() {
    local kv
    for kv in "$@"; do printf '%s\n' "$kv"; done >"$WORK/settings.ini.tmp"
    { echo "[General]"; cat "$WORK/settings.ini.tmp"; } >"$WORK/settings.ini"
    rm -f "$WORK/settings.ini.tmp"
}

e2e_start() {
    (cd "$WORK" && exec env "$@" "$LUMIVEX_BIN" >"$WORK/lumivex.log" 2>&1) &
    LUMIVEX_PID=$!
    E2E_PIDS+=($LUMIVEX_PID)
}

e2e_main_window() {
    local w
    w=$(xdotool search --onlyvisible --name '^Lumivex$' 2>/dev/null | head -n 1)
    [ -n "$w" ] || return 1
    echo "$w"
}

e2e_tray_icon() {
    local w
    w=$(e2e_tray_icons | head -n 1)
    [ -n "$w" ] || return 1
    echo "$w"
}

e2e_tray_icons() {
    local root w parent
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    for w in $(xdotool search --class lumivex 2>/dev/null); do
        parent=$(xwininfo -id "$w" -children 2>/dev/null | awk '/Parent window id:/ {print $4}')
        if [ -n "$parent" ] && [ "$((parent))" != "$((root))" ]; then
            echo "$w"
        fi
    done
}

e2e_close() {
    [ -n "${1:-}" ] || fail "e2e_close: no window given"
    # A close sent in the first moments after a window maps is sometimes lost
    # on the way (seen with Qt's xcb backend under Xvfb); like a user clicking
    # the close button again, send it again while the window is still mapped.
    local try
    for try in 1 2 3 4 5; do
        "$LUMIVEX_XCLOSE" "$1"
        e2e_wait 2 bash -c "xwininfo -id $1 2>/dev/null | grep -q IsUnMapped" && return 0
    done
    return 0
}

# A menu of the program is on the screen: a window of its own that bypasses the
# window manager, neither the tray icon nor a tool tip.
e2e_menu_shown() {
    e2e_menu_window >/dev/null
}

# That menu's window id.
e2e_menu_window() {
    local w icon
    icon=$(e2e_tray_icon)
    for w in $(xdotool search --onlyvisible --class lumivex 2>/dev/null); do
        [ "$w" != "$icon" ] || continue
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
        echo "$w"
        return 0
    done
    return 1
}

# On a loaded machine the menu can take seconds to appear, and keys pressed
# before it has are lost.
e2e_tray_menu() {
    local icon
    icon=$(e2e_tray_icon) || fail "no tray icon for its menu"
    xdotool mousemove --window "$icon" 8 8 click 3
    e2e_wait 15 e2e_menu_shown || fail "the tray menu did not open"
    # it takes the keyboard once it is shown
    sleep 0.3
}

e2e_quit_from_tray() {
    local try
    # A key pressed while a loaded machine is still handing the keyboard to the
    # menu is lost; like a user, open the menu again and choose again.
    for try in 1 2 3; do
        e2e_tray_menu
        xdotool key q
        e2e_wait 10 bash -c "! kill -0 $LUMIVEX_PID" && break
        xdotool key Escape
    done
    kill -0 "$LUMIVEX_PID" 2>/dev/null && fail "&Quit did not end the program"
    wait "$LUMIVEX_PID"
}

# A bus daemon of the test's own, configured like a session bus (anyone may
# own any name, nothing started on demand), listening on SOCKET; its files are
# $WORK/NAME.conf and $WORK/NAME.log.
e2e_bus_daemon() { # NAME SOCKET
    local name=$1 socket=$2
    cat >"$WORK/$name.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$socket</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WORK/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    mkdir -p -m 0700 "$WORK/services"
    dbus-daemon --nofork --config-file="$WORK/$name.conf" >"$WORK/$name.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 20 test -S "$socket" || fail "the bus $name did not start"
}

e2e_session_bus() {
    e2e_bus_daemon bus "$XDG_RUNTIME_DIR/bus"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
}

e2e_watch_properties() { # OBJ
    dbus-monitor --session \
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='$1'" \
        >"$WORK/signals.txt" 2>&1 &
    E2E_PIDS+=($!)
    # dbus-monitor has no way to say it listens: it is given a moment.
    sleep 1
}

# A system bus of the test's own (the machine's own is never touched); exports
# DBUS_SYSTEM_BUS_ADDRESS.
e2e_system_bus() {
    e2e_bus_daemon system-bus "$WORK/system-bus"
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/system-bus
}
