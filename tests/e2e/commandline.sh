#!/usr/bin/env bash
# The command line without a desktop: --help and --version answer and end
# with 0, and without a display the program says so in one line on standard
# error, naming the variable to set, and ends with 1 (not with the toolkit's
# abort and its core dump). No display is started here.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_VERSION:?LUMIVEX_VERSION must name the version of the project}"

# run [VAR=VALUE...] [-- ARG...]: the program in $WORK with a clean slate of
# display variables plus the ones given; its exit code in $rc, its output in
# $WORK/out and $WORK/err.
run() {
    local vars=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    rc=0
    (cd "$WORK" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        -u XDG_SESSION_TYPE "${vars[@]}" "$LUMIVEX_BIN" "$@") >"$WORK/out" 2>"$WORK/err" </dev/null || rc=$?
}
show() { echo "--- stdout"; cat "$WORK/out"; echo "--- stderr"; cat "$WORK/err"; } >&2

# A display number nothing listens on.
free=$((500 + $$ % 400))
while [ -e "/tmp/.X$free-lock" ] || [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
other=$((free + 1))
while [ -e "/tmp/.X$other-lock" ] || [ -e "/tmp/.X11-unix/X$other" ]; do other=$((other + 1)); done

# --- --help and --version need no display
for args in --help -h; do
    run -- "$args"
    [ "$rc" = 0 ] || { show; fail "$args ended with $rc"; }
    grep -q '^Usage: lumivex ' "$WORK/out" || { show; fail "$args printed no usage"; }
    grep -q -- '--version' "$WORK/out" || { show; fail "$args does not mention --version"; }
    [ ! -s "$WORK/err" ] || { show; fail "$args wrote to standard error"; }
done
for args in --version -v; do
    run -- "$args"
    [ "$rc" = 0 ] || { show; fail "$args ended with $rc"; }
    [ "$(cat "$WORK/out")" = "Lumivex $LUMIVEX_VERSION" ] || { show; fail "$args printed something else"; }
    [ ! -s "$WORK/err" ] || { show; fail "$args wrote to standard error"; }
done
# Also with a display named that does not exist: nothing is connected to.
run DISPLAY=":$free" -- --help
[ "$rc" = 0 ] || { show; fail "--help with a dead display ended with $rc"; }

# --- no display: one line naming the variable, exit code 1
check_no_display() {
    local want=$1; shift
    run "$@"
    [ "$rc" = 1 ] || { show; fail "$* ended with $rc, expected 1"; }
    [ "$(wc -l <"$WORK/err")" = 1 ] || { show; fail "$*: not one line on standard error"; }
    grep -q "$want" "$WORK/err" || { show; fail "$*: the line does not name $want"; }
    [ ! -s "$WORK/out" ] || { show; fail "$*: wrote to standard output"; }
}
# nothing set at all
check_no_display 'set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)'
# an X display that does not answer
check_no_display "cannot connect to the X display \":$free\": set DISPLAY" DISPLAY=":$free"
check_no_display "cannot connect to the X display \":$free\"" DISPLAY=":$other" -- -display ":$free"
# a Wayland display that does not answer (no socket in XDG_RUNTIME_DIR)
check_no_display 'cannot connect to the Wayland display "lumivex-none": set WAYLAND_DISPLAY' WAYLAND_DISPLAY=lumivex-none
# X11 asked for by name, only a Wayland display named
check_no_display 'no display to run on: set DISPLAY (X11) to' WAYLAND_DISPLAY=lumivex-none QT_QPA_PLATFORM=xcb
# a Wayland session without any socket
check_no_display 'set WAYLAND_DISPLAY' XDG_SESSION_TYPE=wayland

[ ! -e "$WORK/settings.ini" ] || fail "settings.ini was made without a display"
ls "$WORK"/core* >/dev/null 2>&1 && fail "a core file was left"
echo PASS
