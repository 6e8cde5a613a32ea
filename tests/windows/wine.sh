#!/usr/bin/env bash
# The Windows layers' tests: the Qt-free cores, cross-built with mingw-w64, run
# under wine on an X display of each test's own.
#
#   wine.sh build            cross-build the cores and their test programs (fixture)
#   wine.sh prefix-setup     make the private wine prefix of this test run (fixture)
#   wine.sh prefix-cleanup   delete it
#   wine.sh hotkeys|capture|serial
#   wine.sh qt-syntax FILE...  the Qt adapters, compiled for Windows against the Qt 6 headers (-fsyntax-only)
#
# Environment (set by tests/windows/CMakeLists.txt): LUMIVEX_SOURCE_DIR,
# LUMIVEX_WINDOWS_STATE (a folder of the build tree shared by the tests),
# LUMIVEX_ROOT_PICTURE, LUMIVEX_CMAKE, LUMIVEX_QT_HEADERS.
#
# Exit code 77 (a skip) only where mingw-w64 or wine is not installed.
set -u
: "${LUMIVEX_SOURCE_DIR:?}" "${LUMIVEX_WINDOWS_STATE:?}"
SKIP=77
STATE=$LUMIVEX_WINDOWS_STATE
CROSS=$STATE/cross
PREFIX_FILE=$STATE/wineprefix.path
MINGW=x86_64-w64-mingw32-g++
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need_mingw() {
    command -v "$MINGW" >/dev/null 2>&1 ||
        { echo "SKIP: $MINGW is not installed (package g++-mingw-w64-x86-64-posix)"; exit $SKIP; }
}

need_wine() {
    command -v wine >/dev/null 2>&1 && command -v wineserver >/dev/null 2>&1 ||
        { echo "SKIP: wine is not installed (packages wine and wine64)"; exit $SKIP; }
}

PIDS=()
WORK=
cleanup() {
    local i
    # Everything of this prefix ends with its server: the test is over.
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && stop_wine_server
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do wait "${PIDS[i]}" 2>/dev/null; done
    [ -n "$WORK" ] && rm -rf "$WORK"
}
trap cleanup EXIT

# An Xvfb of the test's own; exports DISPLAY.
start_xvfb() {
    local fdfile=$WORK/display
    # -noreset: the picture on the root must outlive the client that put it there.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$fdfile" 2>"$WORK/xvfb.log" &
    PIDS+=($!)
    for _ in $(seq 300); do [ -s "$fdfile" ] && break; sleep 0.1; done
    [ -s "$fdfile" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$fdfile")"
}

# The prefix's server, its messages in the test's folder; it leaves by itself
# a few seconds after its last program, or when stopped.
start_wine_server() {
    wineserver 2>>"$WORK/wineserver.log"
}

stop_wine_server() {
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
}

# Retries a command until it succeeds or SECONDS have passed.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.2
    done
}

use_prefix() {
    [ -s "$PREFIX_FILE" ] || fail "no wine prefix: the windows_wineprefix fixture did not run"
    export WINEPREFIX
    WINEPREFIX=$(cat "$PREFIX_FILE")/prefix
    [ -d "$WINEPREFIX/drive_c" ] || fail "the wine prefix $WINEPREFIX is incomplete"
}

program() {
    local exe=$CROSS/$1.exe
    [ -f "$exe" ] || fail "$exe is missing: the windows_build fixture did not build it"
    echo "$exe"
}

case "${1:-}" in
build)
    need_mingw
    : "${LUMIVEX_CMAKE:=cmake}"
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    [ -f "$CROSS/CMakeCache.txt" ] && generator=()
    "$LUMIVEX_CMAKE" -S "$LUMIVEX_SOURCE_DIR/tests/windows/cross" -B "$CROSS" "${generator[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$LUMIVEX_SOURCE_DIR/cmake/mingw-w64-x86_64.cmake" "${launcher[@]}" ||
        fail "the cross build could not be configured"
    "$LUMIVEX_CMAKE" --build "$CROSS" || fail "the cross build failed"
    ;;

prefix-setup)
    need_wine
    # A prefix left by a test run that was cut short goes first.
    if [ -s "$PREFIX_FILE" ]; then
        case "$(cat "$PREFIX_FILE")" in /tmp/lumivex-wineprefix.*) rm -rf "$(cat "$PREFIX_FILE")" ;; esac
        rm -f "$PREFIX_FILE"
    fi
    WORK=$(mktemp -d /tmp/lumivex-wine-setup.XXXXXX)
    root=$(mktemp -d /tmp/lumivex-wineprefix.XXXXXX)
    export WINEPREFIX=$root/prefix
    start_xvfb
    echo "making the wine prefix $WINEPREFIX"
    start_wine_server
    wine wineboot -i >"$WORK/wineboot.log" 2>&1
    timeout 120 wineserver -w
    if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
        cat "$WORK/wineboot.log" >&2
        rm -rf "$root"
        fail "wineboot did not make the prefix"
    fi
    echo "$root" >"$PREFIX_FILE"
    ;;

prefix-cleanup)
    [ -s "$PREFIX_FILE" ] || exit 0
    root=$(cat "$PREFIX_FILE")
    case "$root" in /tmp/lumivex-wineprefix.*) ;; *) fail "unexpected prefix folder $root" ;; esac
    command -v wineserver >/dev/null 2>&1 && WINEPREFIX=$root/prefix stop_wine_server
    rm -rf "$root" "$PREFIX_FILE"
    echo "deleted $root"
    ;;

hotkeys)
    need_mingw; need_wine; use_prefix
    exe=$(program win_hotkeys)
    WORK=$(mktemp -d /tmp/lumivex-wine-hotkeys.XXXXXX)
    start_xvfb
    start_wine_server
    # The presses, each as xdotool names it and as WM_HOTKEY must decode it
    # (id:modifiers:virtual key; MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4).
    keys=(ctrl+alt+f ctrl+alt+m F5 ctrl+shift+1 alt+Home ctrl+alt+shift+F12)
    codes=(1:3:46 2:3:4d 3:0:74 4:6:31 5:1:24 6:7:7b)
    log=$WORK/hotkeys.log
    # Every press twice: with NumLock off, then on.
    wine "$exe" "${codes[@]}" "${codes[@]}" >"$log" 2>&1 &
    exe_pid=$!
    PIDS+=($exe_pid)
    wait_for 120 grep -q -e READY -e FAIL "$log"
    grep -q READY "$log" && ! grep -q FAIL "$log" || { cat "$log"; fail "registration"; }

    win=$(wait_for 60 xdotool search --name lumivex-hotkey-focus >/dev/null 2>&1 && xdotool search --name lumivex-hotkey-focus | head -n 1)
    [ -n "$win" ] || fail "the test's window did not appear"
    focused() { [ "$(xdotool getwindowfocus)" = "$win" ]; }
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    wait_for 20 focused || fail "the test's window did not get the focus"

    numlock_is() { xset q | grep -o 'Num Lock: *[a-z]*' | grep -q " $1\$"; }
    presses_reach() { [ "$(grep -c '^HOTKEY' "$log")" -ge "$1" ]; }
    count=0
    for state in off on; do
        numlock_is $state || xdotool key Num_Lock
        wait_for 10 numlock_is $state || fail "NumLock did not turn $state"
        echo "NumLock $state"
        # Keys that are no hot key: a press of one would come before the next
        # expected press and fail the program.
        xdotool key ctrl+f f alt+F5 ctrl+alt+g
        for key in "${keys[@]}"; do
            xdotool key "$key"
            count=$((count + 1))
            wait_for 20 presses_reach $count || { cat "$log"; fail "no WM_HOTKEY for $key with NumLock $state"; }
        done
    done
    wait "$exe_pid"
    rc=$?
    cat "$log"
    [ $rc -eq 0 ] && grep -q DONE "$log" || fail "the hot-key program ended with $rc"
    ;;

capture)
    need_mingw; need_wine; use_prefix
    : "${LUMIVEX_ROOT_PICTURE:?}"
    exe=$(program win_capture)
    WORK=$(mktemp -d /tmp/lumivex-wine-capture.XXXXXX)
    start_xvfb
    start_wine_server
    "$LUMIVEX_ROOT_PICTURE" "$WORK/picture.ppm" "$WORK/means.txt" || fail "the picture could not be put on the screen"
    echo "zones and their means on the Linux path:"
    cat "$WORK/means.txt"
    # Under wine Desktop Duplication is not offered: GDI must be chosen.
    (cd "$WORK" && wine "$exe" picture.ppm means.txt gdi) >"$WORK/capture.log" 2>&1
    rc=$?
    cat "$WORK/capture.log"
    [ $rc -eq 0 ] && grep -q DONE "$WORK/capture.log" || fail "the capture program ended with $rc"
    ;;

serial)
    need_mingw; need_wine; use_prefix
    exe=$(program win_serial)
    WORK=$(mktemp -d /tmp/lumivex-wine-serial.XXXXXX)
    start_xvfb
    start_wine_server
    # COM12: a number above 9, which only the \\.\ form opens.
    port=COM12
    link=$WINEPREFIX/dosdevices/com12
    python3 "$LUMIVEX_SOURCE_DIR/tests/windows/pty_peer.py" 43 >"$WORK/peer.log" 2>&1 &
    PIDS+=($!)
    peer=$!
    wait_for 30 grep -q '^PTY ' "$WORK/peer.log" || fail "no pseudo-terminal"
    pty=$(sed -n 's/^PTY //p' "$WORK/peer.log")
    # Wine's serial ports: each value of this key becomes a COM port at the
    # server's next start, linked from the prefix's dosdevices and announced
    # in the device map as a driver announces a port on Windows.
    wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /d "$pty" /f >"$WORK/reg.log" 2>&1 ||
        { cat "$WORK/reg.log"; fail "the port could not be mapped"; }
    stop_wine_server
    start_wine_server
    wine "$exe" "$port" >"$WORK/serial.log" 2>&1
    rc=$?
    echo "$port is $link -> $(readlink "$link")"
    [ "$(readlink "$link")" = "$pty" ] || fail "$port was not mapped to $pty through dosdevices"
    wine reg delete 'HKLM\Software\Wine\Ports' /v "$port" /f >>"$WORK/reg.log" 2>&1
    wait "$peer"
    peer_rc=$?
    cat "$WORK/serial.log" "$WORK/peer.log"
    [ $rc -eq 0 ] && grep -q DONE "$WORK/serial.log" || fail "the serial program ended with $rc"
    [ $peer_rc -eq 0 ] || fail "the far end of the port did not get what it should"
    sent=$(sed -n 's/^FRAME //p' "$WORK/serial.log" | tr -d '\r')
    got=$(sed -n 's/^RECEIVED //p' "$WORK/peer.log")
    [ -n "$sent" ] && [ "$sent" = "$got" ] || fail "bytes sent ($sent) and received ($got) differ"
    echo "PASS: the frame arrived byte for byte"
    ;;

qt-syntax)
    need_mingw
    shift
    : "${LUMIVEX_QT_HEADERS:?}"
    q=$LUMIVEX_QT_HEADERS
    flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes -I"$LUMIVEX_SOURCE_DIR"
        -I"$q" -I"$q/QtCore" -I"$q/QtGui" -I"$q/QtWidgets" -I"$q/QtSerialPort")
    WORK=$(mktemp -d /tmp/lumivex-qt-syntax.XXXXXX)
    # The check itself: the headers must be taken as Windows ones, and a
    # native event filter with the old (Qt 5) signature must be refused.
    cat >"$WORK/probe.cpp" <<'CPP'
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <windows.h>
#if !defined(Q_OS_WIN) || defined(Q_OS_LINUX)
#error "not compiled as Windows code"
#endif
static_assert(sizeof(long) == 4, "LLP64 expected");
struct Filter : QAbstractNativeEventFilter {
    bool nativeEventFilter(const QByteArray &, void *message, SIGNATURE_RESULT *) override
    { return static_cast<MSG *>(message)->message == WM_HOTKEY; }
};
CPP
    "$MINGW" "${flags[@]}" -DSIGNATURE_RESULT=qintptr "$WORK/probe.cpp" || fail "the probe with Qt 6's signature"
    "$MINGW" "${flags[@]}" -DSIGNATURE_RESULT=long "$WORK/probe.cpp" 2>/dev/null &&
        fail "the probe with Qt 5's signature passed: the check checks nothing"
    bad=0
    for f in "$@"; do
        if "$MINGW" "${flags[@]}" "$LUMIVEX_SOURCE_DIR/$f"; then
            echo "PASS: $f"
        else
            echo "FAIL: $f"
            bad=1
        fi
    done
    [ $bad -eq 0 ] || fail "not every Windows source compiles"
    ;;

*)
    echo "usage: wine.sh build|prefix-setup|prefix-cleanup|hotkeys|capture|serial|qt-syntax FILE..." >&2
    exit 2
    ;;
esac
