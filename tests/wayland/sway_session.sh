# A headless sway session of the tests' own; source it after tests/e2e/lib.sh.
#
# sway refuses to run as root, so the session and every client of it (the
# program too) run as the unprivileged $LUMIVEX_TEST_USER, with a private
# XDG_RUNTIME_DIR and a private session bus. The compositor renders in
# software (pixman) on a headless output: no GPU and no screen are needed.
# Processes are stopped by their PIDs through lib.sh's clean-up.
#
#   sway_require                  skip (exit 77, saying why) when the session cannot be had
#   sway_stop                     stop the session and everything started in it
#   sway_start [WxH]              start the bus and sway; SWAY_DIR is the user's folder
#                                 (SWAY_XWAYLAND=enable: with XWayland, its display in SWAY_X11_DISPLAY)
#   sway_as_user CMD...           run CMD as the user in the session, in the foreground
#   sway_spawn LOG CMD...         the same in the background; its PID in SWAY_PID
#   sway_tray [LABEL...]          a tray (StatusNotifier watcher); clicks LABELs of new items' menus
#   sway_viewer [--animate]       the known picture, full screen
#   sway_lumivex DIR [ENV=VALUE...]  the program in DIR (its settings.ini there); LUMIVEX_PID
#   sway_swaymsg ARGS...          a sway command
#   sway_window TITLE             whether sway maps a window of that title

SWAY_SKIP=77
SWAY_SESSION_PIDS=()

sway_require() {
    if [ -z "${LUMIVEX_TEST_USER:-}" ]; then
        echo "SKIP: LUMIVEX_TEST_USER is unset (sway must run as an ordinary user; scripts/test sets it as root)"
        exit "$SWAY_SKIP"
    fi
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: must run as root to act as $LUMIVEX_TEST_USER and to link a strip in /dev"
        exit "$SWAY_SKIP"
    fi
    local tool
    for tool in sway swaymsg dbus-daemon python3 setpriv; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (see scripts/deps)"; exit "$SWAY_SKIP"; }
    done
    : "${LUMIVEX_VIEWER:?LUMIVEX_VIEWER must name the lumivex-test-viewer binary}"
    SWAY_UID=$(id -u "$LUMIVEX_TEST_USER")
    SWAY_GID=$(id -g "$LUMIVEX_TEST_USER")
}

# Everything the user's processes get: nothing of the caller's environment
# (no DISPLAY, no QT_QPA_PLATFORM), only the session's.
sway_env() {
    echo HOME="$SWAY_DIR/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        XDG_RUNTIME_DIR="$SWAY_DIR/run" XDG_CONFIG_HOME="$SWAY_DIR/home/.config" \
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$SWAY_DIR/run/bus" \
        ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} \
        $(sway_sanitizer_env)
}

# In a sanitizer run the user's processes check for leaks with the same
# suppressions (a copy the user can read); their reports go to standard error.
sway_sanitizer_env() {
    [ -n "${LSAN_OPTIONS:-}" ] || return 0
    local supp=${LSAN_OPTIONS#*suppressions=}
    supp=${supp%%:*}
    [ -f "$SWAY_DIR/lsan.supp" ] || install -m 0644 "$supp" "$SWAY_DIR/lsan.supp"
    echo "LSAN_OPTIONS=suppressions=$SWAY_DIR/lsan.supp:print_suppressions=0" \
        "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0"
}

sway_as_user() {
    # shellcheck disable=SC2046
    setpriv --reuid="$SWAY_UID" --regid="$SWAY_GID" --init-groups env -i $(sway_env) "$@"
}

sway_spawn() {
    local log=$1; shift
    # A plain command, not the function above: the shell's child execs setpriv,
    # which execs env, which execs the command, so the PID is the command's own
    # and stopping it by PID stops it.
    # shellcheck disable=SC2046
    setpriv --reuid="$SWAY_UID" --regid="$SWAY_GID" --init-groups env -i $(sway_env) "$@" >"$log" 2>&1 &
    SWAY_PID=$!
    E2E_PIDS+=("$SWAY_PID")
    SWAY_SESSION_PIDS+=("$SWAY_PID")
}

# Stops everything started in the session so far, by PID, newest first.
sway_stop() {
    local i
    for ((i = ${#SWAY_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${SWAY_SESSION_PIDS[i]}" 2>/dev/null
        e2e_wait 10 bash -c "! kill -0 ${SWAY_SESSION_PIDS[i]} 2>/dev/null" || kill -9 "${SWAY_SESSION_PIDS[i]}" 2>/dev/null
    done
    SWAY_SESSION_PIDS=()
}

sway_start() {
    local size=${1:-1920x1080}
    # The user must reach its folder inside the test's private one.
    chmod 0711 "$WORK"
    SWAY_DIR="$WORK/sway"
    mkdir -p "$SWAY_DIR/run" "$SWAY_DIR/home/.config/sway" "$SWAY_DIR/bin"
    chmod 0700 "$SWAY_DIR" "$SWAY_DIR/run"
    cat >"$SWAY_DIR/home/.config/sway/config" <<CONFIG
output HEADLESS-1 mode ${size}@60Hz position 0 0 scale 1
default_border none
default_floating_border none
focus_follows_mouse no
xwayland ${SWAY_XWAYLAND:-disable}
exec sh -c 'echo "\$DISPLAY" > "$SWAY_DIR/run/x11-display"'
CONFIG
    # The binaries, where the user can run them whatever the clone's folder allows.
    cp "$LUMIVEX_BIN" "$LUMIVEX_VIEWER" "$(dirname "${BASH_SOURCE[0]}")/sni_watcher.py" "$SWAY_DIR/bin/"
    chown -R "$SWAY_UID:$SWAY_GID" "$SWAY_DIR"
    unset WAYLAND_DISPLAY SWAYSOCK

    sway_spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile \
        --address="unix:path=$SWAY_DIR/run/bus"
    e2e_wait 20 test -S "$SWAY_DIR/run/bus" || fail "the session bus did not start"

    sway_spawn "$WORK/sway.log" env WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 sway
    local socket=
    e2e_wait 30 bash -c "ls '$SWAY_DIR/run' | grep -qE '^wayland-[0-9]+\$'" \
        || { cat "$WORK/sway.log" >&2; fail "sway did not start"; }
    socket=$(ls "$SWAY_DIR/run" | grep -E '^wayland-[0-9]+$' | head -n 1)
    export WAYLAND_DISPLAY=$socket
    e2e_wait 20 bash -c "ls '$SWAY_DIR/run'/sway-ipc.*.sock" || fail "sway has no IPC socket"
    SWAYSOCK=$(ls "$SWAY_DIR/run"/sway-ipc.*.sock | head -n 1)
    export SWAYSOCK
    e2e_wait 20 sway_swaymsg -t get_outputs || fail "sway does not answer"
    SWAY_X11_DISPLAY=
    if [ "${SWAY_XWAYLAND:-disable}" != disable ]; then
        e2e_wait 20 grep -q : "$SWAY_DIR/run/x11-display" || fail "sway started no XWayland"
        SWAY_X11_DISPLAY=$(cat "$SWAY_DIR/run/x11-display")
    fi
}

sway_swaymsg() {
    sway_as_user swaymsg -s "$SWAYSOCK" "$@"
}

# Whether sway maps a window titled TITLE.
sway_window() {
    sway_swaymsg -t get_tree | grep -q "\"name\": \"$1\""
}

sway_tray() {
    sway_spawn "$WORK/tray.log" python3 "$SWAY_DIR/bin/sni_watcher.py" "$@"
    e2e_wait 20 grep -q ready "$WORK/tray.log" || fail "the tray did not start: $(cat "$WORK/tray.log")"
}

sway_viewer() {
    sway_spawn "$WORK/viewer.log" env QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
        "$SWAY_DIR/bin/$(basename "$LUMIVEX_VIEWER")" "$@"
    SWAY_VIEWER_PID=$SWAY_PID
    e2e_wait 30 grep -q ready "$WORK/viewer.log" || fail "the viewer did not show: $(cat "$WORK/viewer.log")"
}

sway_lumivex() {
    local dir=$1; shift
    chown -R "$SWAY_UID:$SWAY_GID" "$dir"
    sway_spawn "$dir/lumivex.log" env -C "$dir" "$@" "$SWAY_DIR/bin/$(basename "$LUMIVEX_BIN")"
    LUMIVEX_PID=$SWAY_PID
}
