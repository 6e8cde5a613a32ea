# A headless GNOME session for the tests: source it from a test script after
# lib.sh (it uses $WORK, E2E_PIDS, e2e_wait and fail).
#
#   gnome_session_start       private session bus, PipeWire, WirePlumber and
#                             mutter --headless with one 1920x1080 virtual
#                             monitor (software rendering, memfd buffers), or
#                             the monitors GNOME_MONITORS lists ("1920x1080 1280x1024")
#   gnome_pipewire_start      only the session bus, PipeWire and WirePlumber
#   gnome_portal_start [ARG]  the ScreenCast back end of the tests
#                             (portal_screencast.py, ARG passed on; the monitors
#                             it grants are GNOME_CONNECTORS, Meta-0 unless set)
#                             and the real xdg-desktop-portal in front of it
#   gnome_portal_stop         stops both
#   gnome_show PROGRAM ARG... a client of the compositor, in the background
#   gnome_env CMD...          runs CMD inside the session
#   gnome_bg CMD...           the same in the background (PID in GNOME_BG_PID)
#
# After gnome_session_start: GNOME_BUS (the bus address), GNOME_RUNTIME (its
# XDG_RUNTIME_DIR), MUTTER_PID, PIPEWIRE_PID, WIREPLUMBER_PID; after
# gnome_portal_start: PORTAL_PID, BACKEND_PID, the back end's lines in
# $WORK/backend.log.
#
# Everything runs as the test's own user; each process is stopped by its PID
# (E2E_PIDS, in reverse order) when the test ends.

GNOME_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

gnome_session_start() {
    command -v mutter >/dev/null && [ -x /usr/libexec/xdg-desktop-portal ] \
        || { echo "SKIP: mutter or the portal is missing"; exit 0; }
    gnome_pipewire_start
    local monitors=() size
    for size in ${GNOME_MONITORS:-1920x1080}; do monitors+=(--virtual-monitor "$size"); done
    gnome_bg mutter --headless --wayland --no-x11 --wayland-display=wayland-lvx \
        "${monitors[@]}" >"$WORK/mutter.log" 2>&1
    MUTTER_PID=$GNOME_BG_PID
    e2e_wait 30 gnome_env dbus-send --session --print-reply --dest=org.gnome.Mutter.ScreenCast \
        /org/gnome/Mutter/ScreenCast org.freedesktop.DBus.Properties.Get \
        string:org.gnome.Mutter.ScreenCast string:Version || fail "mutter's screen cast did not come up"
    e2e_wait 10 test -S "$GNOME_RUNTIME/wayland-lvx" || fail "mutter's display did not appear"
}

gnome_pipewire_start() {
    command -v pipewire >/dev/null && command -v wireplumber >/dev/null \
        || { echo "SKIP: PipeWire or WirePlumber is missing"; exit 0; }
    GNOME_RUNTIME="$WORK/gnome-runtime"
    mkdir -m 0700 -p "$GNOME_RUNTIME" "$WORK/home"
    # The portal's permission store keeps restore data under the home's data folder.
    export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CONFIG_HOME="$WORK/home/.config"
    dbus-daemon --session --nofork --print-address=3 --address="unix:path=$GNOME_RUNTIME/bus" \
        3>"$WORK/bus.address" >"$WORK/dbus.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait 10 test -s "$WORK/bus.address" || fail "the session bus did not start"
    GNOME_BUS=$(head -n 1 "$WORK/bus.address")
    gnome_bg pipewire >"$WORK/pipewire.log" 2>&1
    PIPEWIRE_PID=$GNOME_BG_PID
    e2e_wait 10 test -S "$GNOME_RUNTIME/pipewire-0" || fail "PipeWire did not start"
    gnome_bg wireplumber >"$WORK/wireplumber.log" 2>&1
    WIREPLUMBER_PID=$GNOME_BG_PID
}

gnome_env() {
    env -u DISPLAY XDG_RUNTIME_DIR="$GNOME_RUNTIME" DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
        WAYLAND_DISPLAY=wayland-lvx XDG_SESSION_TYPE=wayland "$@"
}

# CMD in the background, in the session; its PID (env execs CMD) in GNOME_BG_PID.
gnome_bg() {
    env -u DISPLAY XDG_RUNTIME_DIR="$GNOME_RUNTIME" DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
        WAYLAND_DISPLAY=wayland-lvx XDG_SESSION_TYPE=wayland "$@" &
    GNOME_BG_PID=$!
    E2E_PIDS+=($!)
}

gnome_portal_start() {
    mkdir -p "$WORK/portals"
    cp "$GNOME_DIR/screencast.portal" "$WORK/portals/"
    gnome_bg /usr/bin/python3 "$GNOME_DIR/portal_screencast.py" "${GNOME_CONNECTORS:-Meta-0}" "$@" \
        >"$WORK/backend.log" 2>&1
    BACKEND_PID=$GNOME_BG_PID
    e2e_wait 10 grep -q ready "$WORK/backend.log" || fail "the ScreenCast back end did not start"
    gnome_bg XDG_CURRENT_DESKTOP=test XDG_DESKTOP_PORTAL_DIR="$WORK/portals" \
        /usr/libexec/xdg-desktop-portal -v >"$WORK/portal.log" 2>&1
    PORTAL_PID=$GNOME_BG_PID
    e2e_wait 20 grep -q 'org.freedesktop.portal.Desktop acquired' "$WORK/portal.log" \
        || fail "xdg-desktop-portal did not start"
}

gnome_portal_stop() {
    kill "$PORTAL_PID" "$BACKEND_PID" 2>/dev/null
    e2e_wait 10 bash -c "! kill -0 $PORTAL_PID 2>/dev/null && ! kill -0 $BACKEND_PID 2>/dev/null"
}

gnome_show() {
    gnome_bg QT_QPA_PLATFORM=wayland "$@"
    GNOME_SHOWN_PID=$GNOME_BG_PID
}
