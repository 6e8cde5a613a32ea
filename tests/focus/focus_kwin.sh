#!/usr/bin/env bash
# KDE Plasma's window list inside a headless KWin (tst_focus_wayland): a
# program that a desktop entry made from the package's allows follows
# windows of the tests' own applications, focused in turn by a KWin script;
# a program that no entry allows is told why nothing is watched.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../wayland/kwin_session.sh"
: "${LUMIVEX_TST_FOCUS_WAYLAND:?LUMIVEX_TST_FOCUS_WAYLAND must name the tst_focus_wayland binary}"
: "${LUMIVEX_APPWINDOW:?LUMIVEX_APPWINDOW must name the lumivex-test-appwindow binary}"
: "${LUMIVEX_KWIN_FOCUS:?LUMIVEX_KWIN_FOCUS must name kwin_focus.sh}"
: "${LUMIVEX_WINDOWLIST_ENTRY:?LUMIVEX_WINDOWLIST_ENTRY must name the template of the window list entry}"

mkdir -p "$WORK/bin"
allowed="$WORK/bin/tst_focus_wayland"
withheld="$WORK/bin/tst_focus_withheld"
cp "$LUMIVEX_TST_FOCUS_WAYLAND" "$allowed"
cp "$LUMIVEX_TST_FOCUS_WAYLAND" "$withheld"
kwin_allow "$allowed" "$LUMIVEX_WINDOWLIST_ENTRY"
kwin_session_start

kwin_env LUMIVEX_FOCUS_BY=kwin LUMIVEX_EXPECT_WATCHER=plasma-window-management \
    LUMIVEX_APPWINDOW="$LUMIVEX_APPWINDOW" LUMIVEX_KWIN_FOCUS="$LUMIVEX_KWIN_FOCUS" "$allowed" >"$WORK/allowed.log" 2>&1
rc=$?
cat "$WORK/allowed.log"
[ "$rc" = 0 ] || fail "tst_focus_wayland failed in KWin"
grep -q '^Totals: [1-9][0-9]* passed, 0 failed, 1 skipped' "$WORK/allowed.log" \
    || fail "tst_focus_wayland did not follow the focus in KWin"

kwin_env LUMIVEX_EXPECT_REASON=plasma-withheld "$withheld" >"$WORK/withheld.log" 2>&1
rc=$?
cat "$WORK/withheld.log"
[ "$rc" = 0 ] || fail "tst_focus_wayland failed for a program KWin does not allow"
grep -q '^Totals: 3 passed, 0 failed, 3 skipped' "$WORK/withheld.log" \
    || fail "tst_focus_wayland did not check the withheld window list"
echo PASS
