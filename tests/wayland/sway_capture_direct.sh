#!/usr/bin/env bash
# The wlroots screen copy on its own (tst_capture_wlr) inside a headless sway
# session showing the known picture: exact pixels for the whole screen and for
# rectangles asked for together, copies asked for in advance; then with a
# second output of another size beside the first, showing a picture of its
# own, the copies of each screen from its own output.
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

# Two outputs: HEADLESS-2 of another size to the right, its own viewer on it.
sway_swaymsg output HEADLESS-1 scale 1 >/dev/null || fail "sway cannot scale the output back"
sway_swaymsg create_output >/dev/null || fail "sway cannot create a second output"
e2e_wait 20 bash -c "$(declare -f sway_swaymsg sway_as_user sway_env sway_sanitizer_env); \
    SWAY_UID=$SWAY_UID SWAY_GID=$SWAY_GID SWAY_DIR='$SWAY_DIR' SWAYSOCK='$SWAYSOCK' WAYLAND_DISPLAY='$WAYLAND_DISPLAY' \
    sway_swaymsg -t get_outputs | grep -q HEADLESS-2" || fail "no second output"
sway_swaymsg output HEADLESS-2 mode 1280x1024 position 1920 0 scale 1 >/dev/null \
    || fail "sway cannot place the second output"
sway_spawn "$WORK/viewer2.log" env QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
    "$SWAY_DIR/bin/$(basename "$LUMIVEX_VIEWER")" --shift 100
e2e_wait 30 grep -q ready "$WORK/viewer2.log" || fail "the second viewer did not show: $(cat "$WORK/viewer2.log")"
# New windows open beside the focused one, whatever output has the focus:
# the second viewer is moved to its output (it repaints at the new size).
sway_swaymsg "[pid=$SWAY_PID]" move container to output HEADLESS-2 >/dev/null \
    || fail "sway cannot move the second viewer"
sway_swaymsg "[pid=$SWAY_PID]" fullscreen enable >/dev/null || fail "sway cannot show the second viewer full screen"
for try in 1 2 3 4 5 6 7 8 9 10; do
    sway_as_user env QT_QPA_PLATFORM=wayland LUMIVEX_SECOND_SHIFT=100 "$test_program" twoOutputs \
        >"$WORK/outputs.log" 2>&1 && break
    sleep 1
done
cat "$WORK/outputs.log"
grep -q '^Totals: .* 0 failed, 0 skipped' "$WORK/outputs.log" || fail "tst_capture_wlr failed on two outputs"
echo PASS
