#!/usr/bin/env bash
# CPack builds a .deb whose dependencies dpkg-shlibdeps found, which
# recommends the toolkit's Wayland platform, describes itself in a summary and
# a long description, and carries a machine-readable copyright file; unpacked
# with dpkg-deb -x into a folder, its program starts under Xvfb with a tray
# host and quits from the tray menu with exit code 0.
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_BUILD_DIR:?LUMIVEX_BUILD_DIR must name the build folder}"

cpack -G DEB --config "$LUMIVEX_BUILD_DIR/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 \
    || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/package/lumivex_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$WORK/cpack.log" >&2; fail "cpack made no lumivex_*.deb"; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libxcb1 qt6-qpa-plugins \
    libmosquitto1 libqt6keychain1; do
    grep -q "\\b$lib\\b" <<<"$depends" || fail "the package does not depend on $lib"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q '\bqt6-wayland\b' <<<"$recommends" || fail "the package does not recommend qt6-wayland: $recommends"
grep -q '\blibsecret-1-0\b' <<<"$recommends" || fail "the package does not recommend libsecret-1-0: $recommends"

# Description: the summary, then a long description of at least two lines,
# each indented by exactly one blank (two would show it as verbatim text), and
# not the summary again.
dpkg-deb -f "$deb" Description >"$WORK/description"
cat "$WORK/description"
summary=$(head -n 1 "$WORK/description")
[ -n "$summary" ] || fail "the description has no summary"
tail -n +2 "$WORK/description" >"$WORK/long"
[ "$(wc -l <"$WORK/long")" -ge 2 ] || fail "the package has no long description"
grep -qv '^ [^ ]' "$WORK/long" && fail "a line of the long description is not indented by one blank"
grep -qF -- "$summary" "$WORK/long" && fail "the long description repeats the summary"

# The copyright file in the machine-readable format, with a licence for every file.
dpkg-deb -c "$deb" | grep -q ' \./usr/share/doc/lumivex/copyright$' || fail "the package lacks usr/share/doc/lumivex/copyright"

root="$WORK/unpacked"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for f in usr/bin/lumivex usr/bin/lumivex-start usr/share/applications/io.github.lumivex.Lumivex.desktop \
    usr/share/metainfo/io.github.lumivex.Lumivex.metainfo.xml usr/share/icons/hicolor/48x48/apps/lumivex.png; do
    [ -e "$root/$f" ] || fail "the package lacks $f"
done
grep -qx 'Exec=/usr/bin/lumivex' "$root/usr/share/applications/io.github.lumivex.Lumivex.WindowList.desktop" \
    || fail "the package's window list entry does not name /usr/bin/lumivex"

copyright="$root/usr/share/doc/lumivex/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no paragraph for all files"
license=$(awk '/^Files: \*$/ { f = 1 } f && /^License: / { print $2; exit }' "$copyright")
[ -n "$license" ] || fail "the copyright file names no licence for all files"
# A stand-alone licence paragraph with its text: either the text itself or a
# pointer to the system's copy of it.
[ "$(grep -c "^License: $license\$" "$copyright")" -ge 2 ] || fail "the licence $license has no paragraph of its own"
text=$(awk -v l="License: $license" 'f && /^ / { print; next } f { exit } $0 == l { n++; if (n == 2) f = 1 }' "$copyright")
[ -n "$text" ] || fail "the licence $license has no text"
if grep -qF "/usr/share/common-licenses/" <<<"$text"; then
    grep -qF "/usr/share/common-licenses/$license" <<<"$text" && [ -f "/usr/share/common-licenses/$license" ] \
        || fail "the copyright file points at no text of $license"
fi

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
