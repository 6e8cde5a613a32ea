#!/usr/bin/env bash
# The portal capture's answers to "what changed" from the damage lists of a
# real PipeWire stream: runs tst_portal_damage against PipeWire and
# WirePlumber started here on a session bus of their own (the same set-up as
# the GNOME session, without the compositor: the test brings its own stream).
# Arguments go to the test (names of test functions, say).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/gnome_session.sh"
: "${LUMIVEX_DAMAGE_TEST:?LUMIVEX_DAMAGE_TEST must name the tst_portal_damage binary}"

gnome_pipewire_start
gnome_env QT_QPA_PLATFORM=offscreen "$LUMIVEX_DAMAGE_TEST" "$@" || fail "tst_portal_damage failed"
echo PASS
