#!/usr/bin/env bash
# GNOME on Wayland (headless mutter) tells no client which window is in
# front: the watcher chosen there is the one that says why.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../wayland/gnome_session.sh"
: "${LUMIVEX_TST_FOCUS_WAYLAND:?LUMIVEX_TST_FOCUS_WAYLAND must name the tst_focus_wayland binary}"

gnome_session_start
gnome_env LUMIVEX_EXPECT_REASON=tells-nothing "$LUMIVEX_TST_FOCUS_WAYLAND" >"$WORK/tst.log" 2>&1
rc=$?
cat "$WORK/tst.log"
[ "$rc" = 0 ] || fail "tst_focus_wayland failed"
grep -q '^Totals: 3 passed, 0 failed, 3 skipped' "$WORK/tst.log" || fail "tst_focus_wayland did not check the GNOME session"
echo PASS
