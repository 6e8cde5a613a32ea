#!/usr/bin/env bash
# Gives the window of an application the focus in a KWin session, as a user
# would by clicking it: KWin runs scripts handed to it over the session bus,
# and this one activates the window whose desktop file name (the app_id) is
# APP_ID. Run inside the session (kwin_session.sh: kwin_env).
#   kwin_focus.sh APP_ID
set -eu
app=$1
script=$(mktemp /tmp/lumivex-kwin-focus.XXXXXX.js)
plugin=lumivexfocus$$
trap 'rm -f "$script"' EXIT
cat >"$script" <<JS
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i)
    if (list[i].desktopFileName == "$app")
        workspace.activeClient = list[i];
JS
call() { dbus-send --session --print-reply --reply-timeout=10000 --dest=org.kde.KWin /Scripting "org.kde.kwin.Scripting.$1" "${@:2}" >/dev/null; }
call loadScript string:"$script" string:"$plugin"
status=0
call start || status=$?
call unloadScript string:"$plugin" || true
exit "$status"
