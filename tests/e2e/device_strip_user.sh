#!/usr/bin/env bash
# The virtual strip for an ordinary user, as the README tells it: the strip is
# started through sudo (root, with SUDO_UID and SUDO_GID of the user who ran
# it), and that user's Lumivex opens the strip's link and sends frames. Run
# by that user without sudo, the strip cannot link into /dev and says to use
# sudo.
#
# sudo itself is not needed: what it hands to the command is the two
# variables, set here as it would set them.
. "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ] || [ -z "${LUMIVEX_TEST_USER:-}" ]; then
    echo "SKIP: needs root and an ordinary user in LUMIVEX_TEST_USER (scripts/test sets it as root)"
    exit 77
fi
command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
user_uid=$(id -u "$LUMIVEX_TEST_USER")
user_gid=$(id -g "$LUMIVEX_TEST_USER")

# The user's own folder, with copies of both programs: the build tree may lie
# where only root can read.
chmod 0711 "$WORK"
home=$WORK/user
install -d -o "$user_uid" -g "$user_gid" -m 0755 "$home" "$home/run"
chmod 0700 "$home/run"
install -m 0755 "$LUMIVEX_BIN" "$home/lumivex"
install -m 0755 "$LUMIVEX_STRIP" "$home/lumivex-strip"
as_user() {
    setpriv --reuid="$user_uid" --regid="$user_gid" --init-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$home/run" \
        "$@"
}

# --- without sudo the user cannot link into /dev: a clear word, exit 1
port=$(e2e_port_name)u
rc=0
(cd "$home" && as_user ./lumivex-strip --link "/dev/$port" --channels 24) >"$WORK/denied.out" 2>"$WORK/denied.err" || rc=$?
[ "$rc" = 1 ] || { cat "$WORK/denied.err" >&2; fail "the strip run by the user exited with $rc, expected 1"; }
[ ! -e "/dev/$port" ] && [ ! -L "/dev/$port" ] || fail "the user made /dev/$port"
grep -q "sudo" "$WORK/denied.err" || { cat "$WORK/denied.err" >&2; fail "the refusal does not say to use sudo"; }

# --- through sudo: the terminal, its link and the raw file are the user's
raw=$home/$port.raw
SUDO_UID=$user_uid SUDO_GID=$user_gid SUDO_USER=$LUMIVEX_TEST_USER \
    "$LUMIVEX_STRIP" --link "/dev/$port" --channels 24 --raw "$raw" >"$WORK/strip.log" 2>&1 &
E2E_PIDS+=($!)
E2E_LINKS+=("/dev/$port")
e2e_wait 10 test -L "/dev/$port" || fail "the strip did not link /dev/$port"
pty=$(readlink "/dev/$port")
for f in "$pty" "/dev/$port" "$raw"; do
    owner=$(stat -c %u:%g "$f")
    [ "$owner" = "$user_uid:$user_gid" ] || fail "$f belongs to $owner, not to $user_uid:$user_gid"
done
[ "$(stat -c %a "$pty")" = 600 ] || [ "$(stat -c %a "$pty")" = 620 ] || fail "the terminal's mode is $(stat -c %a "$pty")"

# --- the user's Lumivex opens the link and frames arrive
e2e_xvfb 1024x768
e2e_tray
printf '[General]\nChannels=24\nComPort=%s\nWorkMode=1\nDelay=40\nonLumivex=true\n' "$port" >"$home/settings.ini"
chown "$user_uid:$user_gid" "$home/settings.ini"
(cd "$home" && exec setpriv --reuid="$user_uid" --regid="$user_gid" --init-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$home/run" \
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb ./lumivex >"$WORK/lumivex.log" 2>&1) &
LUMIVEX_PID=$!
E2E_PIDS+=($LUMIVEX_PID)
e2e_wait 15 e2e_tray_icon || fail "the user's program did not embed its tray icon"
[ "$(stat -c %u "/proc/$LUMIVEX_PID")" = "$user_uid" ] || fail "the program does not run as $LUMIVEX_TEST_USER"
e2e_wait 15 grep -q "^Serial device  \"$port\"  open in " "$WORK/lumivex.log" \
    || fail "the user's program did not open the strip's port"
e2e_wait 10 bash -c "[ \$(stat -c %s '$raw') -ge $((25 * 10)) ]" || fail "frames do not arrive"
# 24 channels: frames of 25 bytes, each led by 0xFF.
head -c $(($(stat -c %s "$raw") / 25 * 25)) "$raw" | od -An -tu1 -v -w25 | awk 'NF { n++; if ($1 != 255 || NF != 25) bad++ } END { exit !(n >= 10 && bad == 0) }' \
    || fail "the frames are not 25 bytes led by 0xFF"
! grep -q "You may not open port" "$WORK/lumivex.log" || fail "the user was refused the port"
echo PASS
