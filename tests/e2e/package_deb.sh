#!/usr/bin/env bash
# CPack builds a .deb whose dependencies dpkg-shlibdeps found; unpacked with
# dpkg-deb -x into a folder, its program starts under Xvfb with a tray host
# and quits from the tray menu with exit code 0.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_BUILD_DIR:?LUMIVEX_BUILD_DIR must name the build folder}"

cpack -G DEB --config "$LUMIVEX_BUILD_DIR/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 \
    || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/package/lumivex_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$WORK/cpack.log" >&2; fail "cpack made no lumivex_*.deb"; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libxcb1 qt6-qpa-plugins; do
    grep -q "\\b$lib\\b" <<<"$depends" || fail "the package does not depend on $lib"
done

root="$WORK/unpacked"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for f in usr/bin/lumivex usr/bin/lumivex-start usr/share/applications/io.github.lumivex.Lumivex.desktop \
    usr/share/metainfo/io.github.lumivex.Lumivex.metainfo.xml usr/share/icons/hicolor/48x48/apps/lumivex.png; do
    [ -e "$root/$f" ] || fail "the package lacks $f"
done

e2e_xvfb 1024x768
e2e_tray
LUMIVEX_BIN="$root/usr/bin/lumivex"
e2e_settings "Channels=24"
e2e_start
e2e_wait 15 e2e_tray_icon || fail "the packaged program's tray icon did not embed"
e2e_wait 10 grep -q "end load settings" "$WORK/lumivex.log" || fail "the packaged program did not load its settings"
sleep 1
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"
echo PASS
