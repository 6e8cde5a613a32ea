#!/usr/bin/env bash
# The wlroots watcher (tst_focus_wayland) inside a headless sway session, with
# windows of the tests' own applications focused in turn by swaymsg.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../wayland/sway_session.sh"
sway_require
: "${LUMIVEX_TST_FOCUS_WAYLAND:?LUMIVEX_TST_FOCUS_WAYLAND must name the tst_focus_wayland binary}"
: "${LUMIVEX_APPWINDOW:?LUMIVEX_APPWINDOW must name the lumivex-test-appwindow binary}"

sway_start 1024x768
cp "$LUMIVEX_TST_FOCUS_WAYLAND" "$LUMIVEX_APPWINDOW" "$SWAY_DIR/bin/"
chown "$SWAY_UID" "$SWAY_DIR/bin/$(basename "$LUMIVEX_TST_FOCUS_WAYLAND")" "$SWAY_DIR/bin/$(basename "$LUMIVEX_APPWINDOW")"
sway_as_user env QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
    LUMIVEX_FOCUS_BY=swaymsg LUMIVEX_EXPECT_WATCHER=wlr-foreign-toplevel \
    LUMIVEX_APPWINDOW="$SWAY_DIR/bin/$(basename "$LUMIVEX_APPWINDOW")" \
    "$SWAY_DIR/bin/$(basename "$LUMIVEX_TST_FOCUS_WAYLAND")" >"$WORK/tst.log" 2>&1
rc=$?
cat "$WORK/tst.log"
[ "$rc" = 0 ] || fail "tst_focus_wayland failed"
grep -q '^Totals: [1-9][0-9]* passed, 0 failed, 1 skipped' "$WORK/tst.log" || fail "tst_focus_wayland skipped or failed"
echo PASS
