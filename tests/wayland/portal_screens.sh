#!/usr/bin/env bash
# The portal capture with two monitors (tst_portal_screens) on GNOME's
# headless compositor with two virtual monitors of different sizes, the real
# xdg-desktop-portal and the tests' back end granting both.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/gnome_session.sh"
: "${LUMIVEX_SCREENS_TEST:?LUMIVEX_SCREENS_TEST must name the tst_portal_screens binary}"

GNOME_MONITORS="1920x1080 1280x1024"
GNOME_CONNECTORS=Meta-0,Meta-1
gnome_session_start
gnome_portal_start
gnome_env QT_QPA_PLATFORM=offscreen LUMIVEX_BACKEND_LOG="$WORK/backend.log" "$LUMIVEX_SCREENS_TEST" \
    || fail "tst_portal_screens failed: $(cat "$WORK/backend.log")"
cat "$WORK/backend.log"
echo PASS
