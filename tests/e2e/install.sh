#!/usr/bin/env bash
# `cmake --install` into a folder of its own gives the program, the menu entry
# (which desktop-file-validate accepts), the icon theme's icons and the
# AppStream metadata (which appstreamcli accepts). The menu entry's command,
# run from another folder, makes and uses settings.ini in
# $XDG_CONFIG_HOME/lumivex (by default ~/.config/lumivex).
. "$(dirname "$0")/lib.sh"
: "${LUMIVEX_BUILD_DIR:?LUMIVEX_BUILD_DIR must name the build folder}"

prefix="$WORK/prefix"
cmake --install "$LUMIVEX_BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 \
    || { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }

[ -x "$prefix/bin/lumivex" ] || fail "no bin/lumivex"
[ -x "$prefix/bin/lumivex-start" ] || fail "no bin/lumivex-start"
entry="$prefix/share/applications/io.github.lumivex.Lumivex.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx 'Categories=Utility;' "$entry" || fail "the entry is not in Utility"
grep -qx 'Icon=lumivex' "$entry" || fail "the entry names no icon"
# KWin's window list for the profile rules: a hidden entry naming the
# installed program by its full path.
windowlist="$prefix/share/applications/io.github.lumivex.Lumivex.WindowList.desktop"
desktop-file-validate "$windowlist" || fail "desktop-file-validate refuses the window list entry"
grep -qx "Exec=$prefix/bin/lumivex" "$windowlist" || fail "the window list entry names $(grep '^Exec=' "$windowlist")"
grep -qx 'NoDisplay=true' "$windowlist" || fail "the window list entry is shown in the menu"
grep -qx 'X-KDE-Wayland-Interfaces=org_kde_plasma_window_management' "$windowlist" \
    || fail "the window list entry does not ask for KWin's window list"
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/lumivex.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a ${size}x${size} PNG: $(file "$icon")"
done
metainfo="$prefix/share/metainfo/io.github.lumivex.Lumivex.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 \
    || { cat "$WORK/appstream.log" >&2; fail "appstreamcli refuses the metainfo"; }
grep -q '<release version="[0-9]' "$metainfo" || fail "the metainfo has no release version"

# The menu entry's command, as a launcher runs it: found through PATH, started
# in some other folder. The configuration folder's name has blanks and shell
# characters in it, which must reach mkdir and cd as they are.
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "the entry has no Exec line"
config="$WORK/my config \$(touch x) 'q'"
elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"
start_from_menu() {
    (cd "$elsewhere" && exec env "$@" PATH="$prefix/bin:$PATH" $command >"$WORK/lumivex.log" 2>&1) &
    LUMIVEX_PID=$!
    E2E_PIDS+=($LUMIVEX_PID)
}

e2e_xvfb 1024x768
e2e_tray
start_from_menu XDG_CONFIG_HOME="$config"
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed"
e2e_wait 15 e2e_main_window || fail "the window is not shown on a first run"
[ -d "$config/lumivex" ] || fail "the menu entry did not make $config/lumivex"
grep -qF "Settings file:  \"$config/lumivex/settings.ini\"" "$WORK/lumivex.log" \
    || fail "the program does not read $config/lumivex/settings.ini"
# The mode hot key stores the mode at once: the file appears there, nowhere else.
xdotool key ctrl+alt+m
e2e_wait 10 grep -qx "WorkMode=1" "$config/lumivex/settings.ini" || fail "WorkMode=1 not stored in $config/lumivex"
[ ! -e "$elsewhere/settings.ini" ] || fail "settings.ini was written in the starting folder"
[ ! -e "$elsewhere/x" ] && [ ! -e "$config/lumivex/x" ] || fail "the folder's name was run as a command"
e2e_close "$(e2e_main_window)"
sleep 0.8
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit"

# Again without XDG_CONFIG_HOME: ~/.config/lumivex, where the folder made
# above is moved. The file stored there is read: Channels makes this no first
# run, so no window.
echo "Channels=24" >>"$config/lumivex/settings.ini"
mkdir -p "$WORK/home"
mv "$config" "$WORK/home/.config"
start_from_menu -u XDG_CONFIG_HOME HOME="$WORK/home"
e2e_wait 15 e2e_tray_icon || fail "the tray icon did not embed on the second start"
grep -qF "Settings file:  \"$WORK/home/.config/lumivex/settings.ini\"" "$WORK/lumivex.log" \
    || fail "without XDG_CONFIG_HOME the program does not read ~/.config/lumivex/settings.ini"
sleep 1
[ -z "$(e2e_main_window)" ] || fail "the window was shown although the stored settings hold Channels"
e2e_quit_from_tray; rc=$?
[ "$rc" = 0 ] || fail "exit code $rc after &Quit on the second start"
echo PASS
