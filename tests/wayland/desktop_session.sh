# A headless Wayland desktop for end-to-end tests of the tray, the hot keys
# and the program's bus interface; source it from a test script.
#
# Everything runs as an ordinary user (sway refuses to run as root): as
# $LUMIVEX_TEST_USER when the tests run as root, otherwise as the caller. The
# test is skipped (exit 77) when it runs as root without such a user.
#
#   desk_bus                   a private session bus (nothing is started on demand)
#   desk_sway                  headless sway on it; exports WAYLAND_DISPLAY
#   desk_tray                  a StatusNotifierWatcher and host (desktop_sni.py)
#   desk_portal [ARGS...]      the real xdg-desktop-portal with the tests' own global
#                              shortcuts back end (desktop_shortcuts.py serve ARGS);
#                              ARGS "none" starts the portal without that back end
#   desk_strip NAME CHANNELS   a virtual strip linked as /dev/NAME, writable by the user;
#                              its bytes go to $WORK/NAME.raw
#   desk_settings KEY=VALUE... write settings.ini in $WORK
#   desk_start [LOG]           start lumivex in $WORK on Wayland; $LUMIVEX_PID, log in
#                              $WORK/LOG (default lumivex.log)
#   desk_user CMD...           run CMD as the user, in the session's environment
#   desk_sni ARGS...           desktop_sni.py ARGS as the user (activate, menu, click, icon, item)
#   desk_press ID              the back end reports the global shortcut ID pressed
#   desk_wait SECONDS CMD...   retry CMD until it succeeds or the time is up
#   desk_frames                bytes the strip has received so far
#   fail MESSAGE               end the test as failed
set -u
: "${LUMIVEX_BIN:?LUMIVEX_BIN must name the lumivex binary}"
: "${LUMIVEX_STRIP:?LUMIVEX_STRIP must name the lumivex-strip binary}"
DESK_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$DESK_DIR/../e2e/lights_out.sh"

if [ "$(id -u)" = 0 ]; then
    if [ -z "${LUMIVEX_TEST_USER:-}" ]; then
        echo "SKIP: runs as root without LUMIVEX_TEST_USER (sway refuses root); scripts/test sets it" >&2
        exit 77
    fi
    DESK_USER=$LUMIVEX_TEST_USER
else
    DESK_USER=$(id -un)
fi
for tool in sway dbus-daemon dbus-send /usr/bin/python3 /usr/libexec/xdg-desktop-portal; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/deps)" >&2; exit 77; }
done

WORK=$(mktemp -d /tmp/lumivex-desk.XXXXXX)
chmod 0755 "$WORK"
DESK_PIDS=()
DESK_LINKS=()
LUMIVEX_PID=
mkdir -m 0700 "$WORK/runtime" "$WORK/home" "$WORK/config"
mkdir -m 0755 "$WORK/bin" "$WORK/services" "$WORK/portals"
# The user may not reach the build tree (a clone under /root): it gets copies.
cp "$LUMIVEX_BIN" "$WORK/bin/lumivex"
cp "$DESK_DIR/desktop_sni.py" "$DESK_DIR/desktop_shortcuts.py" "$WORK/bin/"
chmod 0755 "$WORK/bin/"*
[ "$(id -u)" = 0 ] && chown "$DESK_USER:" "$WORK" "$WORK/runtime" "$WORK/home" "$WORK/config"

export XDG_RUNTIME_DIR=$WORK/runtime HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config
export XDG_CURRENT_DESKTOP=test XDG_SESSION_TYPE=wayland
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/runtime/bus
export QT_QPA_PLATFORM=wayland LC_ALL=C.UTF-8 LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

desk_cleanup() {
    local i n
    # Newest first, each ended before the next is told (the program needs
    # its compositor and buses while it ends).
    for ((i = ${#DESK_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${DESK_PIDS[i]}" 2>/dev/null
        n=0
        while kill -0 "${DESK_PIDS[i]}" 2>/dev/null && ((n < 30)); do sleep 0.1; n=$((n + 1)); done
        kill -9 "${DESK_PIDS[i]}" 2>/dev/null
    done
    for l in "${DESK_LINKS[@]}"; do rm -f "$l"; done
    if [ "${E2E_KEEP:-}" != 1 ]; then rm -rf "$WORK"; else echo "kept $WORK" >&2; fi
}
trap desk_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    local f
    for f in "$WORK"/*.log; do
        [ -f "$f" ] || continue
        echo "--- $(basename "$f") (last 25 lines) ---" >&2
        tail -n 25 "$f" >&2
    done
    exit 1
}

desk_wait() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.2
    done
    return 0
}

# The prefix that runs a command as the user; setpriv execs the command, so
# the PID of a command started in the background with it is the command's own.
DESK_AS=()
[ "$(id -u)" = 0 ] && DESK_AS=(setpriv --reuid="$DESK_USER" --regid="$(id -g "$DESK_USER")" --init-groups --)

# As the user, with this session's environment.
desk_user() {
    "${DESK_AS[@]}" "$@"
}

desk_bus() {
    cat >"$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WORK/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    "${DESK_AS[@]}" dbus-daemon --nofork --config-file="$WORK/bus.conf" >"$WORK/bus.log" 2>&1 &
    DESK_PIDS+=($!)
    desk_wait 20 test -S "$WORK/runtime/bus" || fail "the session bus did not start"
    desk_wait 20 desk_user dbus-send --session --dest=org.freedesktop.DBus --print-reply / \
        org.freedesktop.DBus.GetId || fail "the session bus does not answer"
}

desk_sway() {
    printf '%s\n' 'output HEADLESS-1 mode 1024x768@60Hz' 'default_border none' 'xwayland disable' >"$WORK/sway.conf"
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${DESK_AS[@]}" sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
    DESK_PIDS+=($!)
    local s=
    desk_wait 30 bash -c "ls '$WORK/runtime' | grep -qE '^wayland-[0-9]+\$'" || fail "sway did not start"
    s=$(ls "$WORK/runtime" | grep -E '^wayland-[0-9]+$' | head -n 1)
    export WAYLAND_DISPLAY=$s
    SWAYSOCK=$(ls "$WORK"/runtime/sway-ipc.*.sock 2>/dev/null | head -n 1)
    export SWAYSOCK
}

desk_tray() {
    "${DESK_AS[@]}" /usr/bin/python3 "$WORK/bin/desktop_sni.py" serve >"$WORK/sni.log" 2>&1 &
    DESK_PIDS+=($!)
    desk_wait 20 grep -q '^ready' "$WORK/sni.log" || fail "the tray host did not start"
}

desk_portal() {
    if [ "${1:-}" != none ]; then
        cp "$DESK_DIR/shortcuts.portal" "$WORK/portals/"
        "${DESK_AS[@]}" /usr/bin/python3 "$WORK/bin/desktop_shortcuts.py" serve "$@" >"$WORK/shortcuts.log" 2>&1 &
        DESK_PIDS+=($!)
        desk_wait 20 grep -q '^ready' "$WORK/shortcuts.log" || fail "the shortcuts back end did not start"
    fi
    XDG_DESKTOP_PORTAL_DIR=$WORK/portals "${DESK_AS[@]}" /usr/libexec/xdg-desktop-portal -r >"$WORK/portal.log" 2>&1 &
    DESK_PIDS+=($!)
    desk_wait 30 desk_user dbus-send --session --dest=org.freedesktop.portal.Desktop --print-reply \
        /org/freedesktop/portal/desktop org.freedesktop.DBus.Peer.Ping || fail "the desktop portal did not start"
}

desk_strip() {
    local name=$1 channels=${2:-3} pts
    "$LUMIVEX_STRIP" --link "/dev/$name" --channels "$channels" --raw "$WORK/$name.raw" \
        >"$WORK/$name.strip.out" 2>&1 &
    DESK_PIDS+=($!)
    DESK_LINKS+=("/dev/$name")
    desk_wait 10 test -L "/dev/$name" || fail "strip /dev/$name did not appear"
    pts=$(readlink -f "/dev/$name")
    [ "$(id -u)" = 0 ] && chown "$DESK_USER" "$pts"
    DESK_PORT=$name
    DESK_RAW=$WORK/$name.raw
}

desk_frames() {
    stat -c %s "$DESK_RAW"
}

desk_settings() {
    { echo "[General]"; printf '%s\n' "$@"; } >"$WORK/settings.ini"
    [ "$(id -u)" = 0 ] && chown "$DESK_USER:" "$WORK/settings.ini"
    return 0
}

desk_start() {
    local log=${1:-lumivex.log}
    cd "$WORK" || fail "no $WORK"
    "${DESK_AS[@]}" "$WORK/bin/lumivex" >"$WORK/$log" 2>&1 &
    LUMIVEX_PID=$!
    cd - >/dev/null || true
    DESK_PIDS+=($LUMIVEX_PID)
}

desk_sni() {
    desk_user /usr/bin/python3 "$WORK/bin/desktop_sni.py" "$@"
}

desk_press() {
    desk_user /usr/bin/python3 "$WORK/bin/desktop_shortcuts.py" press "$1"
}

# Frames arrive (at least N more bytes than FROM) within the time.
desk_frames_grow() {
    local from=$1 by=${2:-40}
    desk_wait 15 bash -c "[ \$(stat -c %s '$DESK_RAW') -ge $((from + by)) ]"
}

# The port is closed after at most one more frame (the run pending when the
# lights went off) and no frame arrives for a second after; none is cut short.
desk_frames_stop() {
    local stopped
    lights_out "$LUMIVEX_PID" "$DESK_PORT" "$DESK_RAW" || return 1
    stopped=$(desk_frames)
    sleep 1
    [ "$(desk_frames)" = "$stopped" ] || return 1
    [ $((stopped % 4)) = 0 ]
}
