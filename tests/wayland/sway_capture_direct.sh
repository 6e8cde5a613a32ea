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
test_program="$SWAY_DIR/bin/$(basename "$LUMIVEX_TST_CAPTURE_WLR")"
sway_as_user env QT_QPA_PLATFORM=wayland LUMIVEX_EXPECT_SCALE=1 "$test_program" \
    || fail "tst_capture_wlr failed at scale 1"

# Scale 2: the compositor's copies have four times the screen's pixels.
sway_swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "sway cannot scale the output"
scaled() { sway_swaymsg -t get_outputs | grep -q '"scale": 2'; }
e2e_wait 20 scaled || fail "the output is not scaled"
# The viewer repaints at the new scale; the test itself retries nothing, so
# wait until its picture is whole again (the test passes at once then).
for try in 1 2 3 4 5 6 7 8 9 10; do
    sway_as_user env QT_QPA_PLATFORM=wayland LUMIVEX_EXPECT_SCALE=2 "$test_program" \
        >"$WORK/scale2.log" 2>&1 && break
    sleep 1
done
cat "$WORK/scale2.log"
grep -q '^Totals: .* 0 failed' "$WORK/scale2.log" || fail "tst_capture_wlr failed at scale 2"
echo PASS
