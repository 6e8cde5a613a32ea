# A headless KDE Plasma compositor (KWin) for the tests: source it from a test
# script after lib.sh (it uses $WORK, E2E_PIDS, e2e_wait and fail).
#
#   kwin_allow PROGRAM TEMPLATE  a desktop entry made from TEMPLATE, with
#                                @LUMIVEX_PROGRAM_PATH@ replaced by PROGRAM's
#                                full path, where KWin looks for entries; lay
#                                it before kwin_session_start
#   kwin_session_start           a private session bus (nothing started on
#                                demand) and kwin_wayland on a virtual output
#                                of 1280x720, rendering in software
#   kwin_tray                    a tray on the session's bus (sni_watcher.py)
#   kwin_vars                    the clients' environment, as VAR=VALUE words
#   kwin_env CMD...              runs CMD as a client of the session
#   kwin_bg CMD...               the same in the background (PID in KWIN_BG_PID)
#
# KWin lists some protocols (the window management among them) only to the
# programs whose desktop entry asks for them and names them by their full
# path in Exec: the entries the session sees are those in
# $WORK/kwin-data/applications and the system's.
#
# Everything runs as the test's own user; each process is stopped by its PID
# (E2E_PIDS, in reverse order) when the test ends.

KWIN_DATA="$WORK/kwin-data"
KWIN_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

kwin_allow() {
    local program template=$2
    program=$(readlink -f "$1")
    mkdir -p "$KWIN_DATA/applications"
    sed "s|@LUMIVEX_PROGRAM_PATH@|$program|" "$template" \
        >"$KWIN_DATA/applications/lumivex-test-$(basename "$program").desktop"
}

kwin_session_start() {
    command -v kwin_wayland >/dev/null || { echo "SKIP: kwin_wayland is missing (see scripts/deps)"; exit 0; }
    mkdir -p "$KWIN_DATA/applications" "$WORK/kwin-home"
    KWIN_RUNTIME="$WORK/kwin-runtime"
    mkdir -m 0700 -p "$KWIN_RUNTIME"
    # The package gives kwin_wayland a file capability (to raise its limits),
    # and a binary with one is refused here; a copy has none and runs the same.
    cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
    e2e_bus_daemon kwin-bus "$KWIN_RUNTIME/bus"
    KWIN_BUS=unix:path=$KWIN_RUNTIME/bus
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK/kwin-home" \
        XDG_RUNTIME_DIR="$KWIN_RUNTIME" DBUS_SESSION_BUS_ADDRESS="$KWIN_BUS" \
        XDG_DATA_DIRS="$KWIN_DATA:/usr/local/share:/usr/share" XDG_CACHE_HOME="$WORK/kwin-home/.cache" \
        XDG_CONFIG_HOME="$WORK/kwin-home/.config" \
        "$WORK/kwin_wayland" --virtual --socket wayland-lvx --width 1280 --height 720 >"$WORK/kwin.log" 2>&1 &
    KWIN_PID=$!
    E2E_PIDS+=($!)
    e2e_wait 30 test -S "$KWIN_RUNTIME/wayland-lvx" || { cat "$WORK/kwin.log" >&2; fail "KWin's display did not appear"; }
    e2e_wait 30 kwin_env dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.freedesktop.DBus.Introspectable.Introspect || { cat "$WORK/kwin.log" >&2; fail "KWin is not on its bus"; }
}

# The environment of the session's clients, as VAR=VALUE words (for env, or
# e2e_start); none of the paths has blanks.
kwin_vars() {
    echo HOME="$WORK/kwin-home" XDG_RUNTIME_DIR="$KWIN_RUNTIME" DBUS_SESSION_BUS_ADDRESS="$KWIN_BUS" \
        WAYLAND_DISPLAY=wayland-lvx XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE QT_QPA_PLATFORM=wayland
}

kwin_env() {
    # shellcheck disable=SC2046
    env -u DISPLAY $(kwin_vars) "$@"
}

kwin_bg() {
    kwin_env "$@" &
    KWIN_BG_PID=$!
    E2E_PIDS+=($!)
}

# The compositor alone has no tray (Plasma's is the shell's): the tests' own.
kwin_tray() {
    kwin_bg /usr/bin/python3 "$KWIN_DIR/sni_watcher.py" >"$WORK/tray.log" 2>&1
    e2e_wait 20 grep -q ready "$WORK/tray.log" || fail "the tray did not start: $(cat "$WORK/tray.log")"
}
