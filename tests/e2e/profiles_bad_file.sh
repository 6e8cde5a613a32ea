#!/usr/bin/env bash
# A settings file with profiles gone wrong: a group without Name, a name
# taken twice, a group number no profile has, Profile naming none, rules
# without "=" or naming no profile. The program starts, says which it
# ignored, one debug line each, keeps the rest and runs with it; a switch
# stores the profile and loses nothing of what it ignored.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/bus_and_strip.sh"

one_led_desktop

e2e_settings "ComPort=$port" Channels=3 StartMode=3 onLumivex=true WorkMode=1 \
    Red=255 Green=0 Blue=0 Smoothing=0 Profile=Nope \
    'ProfileRules="mpv,vlc=Nope,lvxfilm=Film"' \
    "[Profile_2]" Red=1 Green=2 Blue=3 \
    "[Profile_3]" Name=Film WorkMode=1 Red=0 Green=255 Blue=0 Smoothing=0 \
    "[Profile_4]" Name=Film Red=9 \
    "[Profile_40]" Name=Far
cp "$WORK/settings.ini" "$WORK/settings.before"
e2e_start
e2e_wait 30 prop_is Profile Default || fail "the program did not start with Default: $(prop Profile)"
e2e_wait 20 frame_is "255 255 0 0" || fail "Default's red is not on the strip: $(last_frame)"
log=$WORK/lumivex.log
for line in 'Settings group "Profile_2" ignored: it has no Name' \
    'Settings group "Profile_4" ignored: the name "Film" is taken' \
    'Settings group "Profile_40" ignored: profiles 2 to 32 have groups' \
    'settings.ini: Profile "Nope" could not be used as written, "Default" is used' \
    'settings.ini: ProfileRules "mpv" could not be used as written, none is used' \
    'settings.ini: ProfileRules "vlc=Nope" could not be used as written, none is used'; do
    [ "$(grep -cF -- "$line" "$log")" = 1 ] || fail "not said once: $line ($(grep -F Profile "$log"))"
done
profiles=$(bus org.freedesktop.DBus.Properties.Get string:"$NAME" string:Profiles | tr -s ' \n' ' ')
grep -q '\[ Default Film \]' <<<"$profiles" || fail "Profiles reads: $profiles"

bus org.freedesktop.DBus.Properties.Set string:"$NAME" string:Profile variant:string:Film >/dev/null \
    || fail "Set Profile Film was refused"
e2e_wait 10 frame_is "255 0 255 0" || fail "Film's green is not on the strip: $(last_frame)"
e2e_wait 10 grep -qx Profile=Film "$WORK/settings.ini" || fail "Profile=Film not stored"
# what was ignored is in the file as it was (the keys in the toolkit's order)
keys_of() { sed -n "/^\[$1\]/,/^\[/p" "$2" | grep -v '^\[' | grep -v '^$' | sort; }
for group in Profile_2 Profile_4 Profile_40; do
    diff <(keys_of "$group" "$WORK/settings.before") <(keys_of "$group" "$WORK/settings.ini") >/dev/null \
        || fail "[$group] changed: $(cat "$WORK/settings.ini")"
done
grep -qxF 'ProfileRules="mpv,vlc=Nope,lvxfilm=Film"' "$WORK/settings.ini" || fail "the rules changed: $(grep ProfileRules "$WORK/settings.ini")"
kill -0 "$LUMIVEX_PID" || fail "the program ended"
echo PASS
