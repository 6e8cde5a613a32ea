#!/usr/bin/env bash
# The wlroots screen copy on its own (tst_capture_wlr) inside a headless sway
# session showing the known picture: exact pixels for the whole screen and for
# rectangles asked for together, copies asked for in advance.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/sway_session.sh"
sway_require
: "${LUMIVEX_TST_CAPTURE_WLR:?LUMIVEX_TST_CAPTURE_WLR must name the tst_capture_wlr binary}"

sway_start 1920x1080
sway_viewer
cp "$LUMIVEX_TST_CAPTURE_WLR" "$SWAY_DIR/bin/"
chown "$SWAY_UID" "$SWAY_DIR/bin/$(basename "$LUMIVEX_TST_CAPTURE_WLR")"
sway_as_user env QT_QPA_PLATFORM=wayland "$SWAY_DIR/bin/$(basename "$LUMIVEX_TST_CAPTURE_WLR")" \
    || fail "tst_capture_wlr failed"
echo PASS
