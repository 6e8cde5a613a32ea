# The X11 benchmark scripts' common set-up, sourced with BENCH_NAME set: a
# work folder with a runtime folder of its own, the processes started (PIDS,
# newest last) and the /dev links made (LINKS), all stopped at exit.
WORK=$(mktemp -d "/tmp/lumivex-${BENCH_NAME//_/-}.XXXXXX")
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
PIDS=()
LINKS=()

stop_all() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do wait "${PIDS[i]}" 2>/dev/null; done
    PIDS=()
    for l in "${LINKS[@]}"; do rm -f "$l"; done
    LINKS=()
}
trap 'stop_all; rm -rf "$WORK"' EXIT

die() { echo "$BENCH_NAME: $*" >&2; exit 1; }

wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}
