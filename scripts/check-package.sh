#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as CI does:
#   - lintian reports no error and no warning that data/lintian-overrides does not give a reason for;
#   - the desktop entry, the AppStream metainfo and the manual page pass their validators, and the
#     manual page names every option that `ferrowin --help` prints;
#   - the package's version, the metainfo's newest release, the changelog's newest entry and
#     `ferrowin --version` are the project's version; apt can install its dependencies;
#   - unpacked into a temporary root (dpkg-deb -x, owned by root as an installation is), the
#     program runs there as an unprivileged user, as a player runs it: it exports and imports the
#     demo folder's values, starts its window on the offscreen platform with its languages found,
#     keeps its settings and backups in the user's folders, and restores a missing game file from
#     a default copy in the user's data folder.
# Runs as root (it switches to the user nobody with setpriv).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

fail() {
    echo "check-package.sh: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run it as root: the program is run as the user nobody from here"

built="$("$root/scripts/package.sh" | tee /dev/stderr | tail -n 1)"
build="$(dirname "$built")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
echo "==== checking $built (version $version)"

# Under /tmp, which the user nobody can reach, as it may not reach a TMPDIR of root's.
work="$(mktemp -d -p /tmp ferrowin-package.XXXXXX)"
window=""
clean_up() {
    if [ -n "$window" ]; then
        kill "$window" 2>/dev/null || true
        wait "$window" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap clean_up EXIT
# Readable by nobody, as an installation is.
chmod 755 "$work"
package="$work/$(basename "$built")"
cp "$built" "$package"
chmod 644 "$package"

# nobody, with a home folder of its own and nothing of root's environment.
home="$work/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
chown -R nobody:nogroup "$home"
as_user() {
    setpriv --reuid nobody --regid nogroup --clear-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 LANGUAGE=en \
        XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen "$@"
}

echo "==== lintian"
as_user lintian --fail-on error,warning --display-info "$package"

echo "==== the package's fields and dependencies"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] ||
    fail "the package's version is $(dpkg-deb -f "$package" Version), the project's $version"
dpkg-deb -f "$package" Depends
# As a user, apt only simulates, and takes no lock that an installation elsewhere may hold.
as_user apt-get install --simulate -qq "$package" >/dev/null ||
    fail "apt cannot install the package's dependencies: apt-get install --simulate $package"

install="$work/root"
dpkg-deb -x "$package" "$install"
chmod 755 "$install"
program="$install/usr/bin/ferrowin"
share="$install/usr/share"

echo "==== desktop entry, metainfo, icons"
desktop="$share/applications/ferrowin.desktop"
desktop-file-validate "$desktop"
[ -x "$install/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")" ] || fail "the desktop entry's program is not in /usr/bin"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the icon $icon has no SVG"
[ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the icon $icon has no 48x48 PNG"
for png in "$share"/icons/hicolor/*/apps/"$icon".png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    file -b "$png" | grep -q "PNG image data, ${size%x*} x ${size#*x}," ||
        fail "$png is no PNG of $size: $(file -b "$png")"
done
metainfo=("$share"/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}"
release="$(grep -o -m1 '<release version="[^"]*"' "${metainfo[0]}" | sed 's/.*"\(.*\)"/\1/')"
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, the project's $version"
changelog="$(zcat "$share/doc/ferrowin/changelog.gz" | head -n 1)"
[[ "$changelog" == "ferrowin ($version) "* ]] ||
    fail "the changelog's newest entry is \"$changelog\", the project's version $version"

echo "==== the program's version and help"
shown="$(as_user "$program" --version)"
[ "$shown" = "Ferrowin $version" ] || fail "ferrowin --version prints \"$shown\", the project's version is $version"
help="$(as_user "$program" --help)"

echo "==== manual page"
manual="$share/man/man1/ferrowin.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man -l $manual warns: $warnings"
page="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manual")"
[ -n "$page" ] || fail "man -l $manual renders nothing"
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -e "$option\b" <<<"$page" || fail "the manual page does not name $option, which ferrowin --help prints"
done

# The line after the line MARKER of the standard input, without line end and surrounding blanks:
# the value of a setting in conf or a text in a language file.
line_after() {
    tr -d '\r' | awk -v marker="$1" 'found { gsub(/^[ \t]+|[ \t]+$/, ""); print; exit } $0 == marker { found = 1 }'
}

# The language file whose language code is English, and its place in the Language menu, which
# lists the files by name regardless of case.
languages="$install/usr/lib/ferrowin/languages"
english="" english_index=""
index=0
while read -r name; do
    if [ "$(line_after '[language_code]' <"$languages/$name")" = en ]; then
        english="$languages/$name" english_index=$index
    fi
    index=$((index + 1))
done < <(ls "$languages" | grep -i '\.lng$' | LC_ALL=C sort -f)
[ -n "$english" ] || fail "the package has no language file with the language code en"
# The text a language file has for a key, as UTF-8.
text_of() {
    iconv -f WINDOWS-1252 -t UTF-8 "$1" | line_after "[$2]"
}

config="$home/.config/Ferrowin/Ferrowin"
data="$home/.local/share/Ferrowin/Ferrowin"
# Waits until a condition holds, at most a minute.
wait_for() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
# Starts the window as nobody in the background.
start_window() {
    as_user "$program" >"$work/window.log" 2>&1 &
    window=$!
}
# Ends the window, which must still be running.
end_window() {
    kill -0 "$window" 2>/dev/null || fail "the window ended by itself: $(cat "$work/window.log")"
    kill "$window"
    wait "$window" || true
    window=""
}

echo "==== a first start of the window: the system's language, settings in the user's folder"
conf_language() {
    [ -f "$config/conf" ] && [ -n "$(line_after '[language]' <"$config/conf")" ]
}
start_window
wait_for conf_language || fail "the first start wrote no language into $config/conf: $(cat "$work/window.log")"
end_window
chosen="$(line_after '[language]' <"$config/conf")"
[ "$chosen" = "$english_index" ] ||
    fail "the first start under LANGUAGE=en chose language $chosen, not $english_index ($(basename "$english")): its languages were not found"
[ ! -e "$install/usr/lib/ferrowin/conf" ] || fail "the settings were written into the program folder"

echo "==== the command line on the demo folder: export, import, Save with a backup"
game="$home/game"
cp -r "$root/demo/game" "$game"
chown -R nobody:nogroup "$game"
as_user "$program" --export "$home/values.ltx" --game "$game"
[ -s "$home/values.ltx" ] || fail "--export wrote no values file"
changes="$(as_user "$program" --import "$home/values.ltx" --game "$game")"
[ -z "$changes" ] || fail "importing the values just exported would change: $changes"
# One value changed: a digit appended to the first number of the values file.
sed '0,/^\([a-z_]* *= *[-0-9.]*[0-9]\)/s//\11/' "$home/values.ltx" >"$home/changed.ltx"
chown nobody:nogroup "$home/changed.ltx"
! cmp -s "$home/values.ltx" "$home/changed.ltx" || fail "no value of $home/values.ltx could be changed"
changes="$(as_user "$program" --import "$home/changed.ltx" --game "$game" --save)"
[ -n "$changes" ] || fail "--import --save of a changed value changed nothing"
backup=("$data"/backups/*/*/actor.ltx)
[ -f "${backup[0]}" ] || fail "the Save made no backup in $data/backups"
cmp "${backup[0]}" "$root/demo/game/gamedata/config/creatures/actor.ltx" ||
    fail "the backup ${backup[0]} is not the game file as it was before the Save"

echo "==== the window in the user's language restores a missing game file from the user's default copy"
mkdir -p "$data/default_files"
cp "$root"/demo/default_files/*.default "$data/default_files/"
# Told apart from the game file in the backup, which a restore takes where no default copy is.
echo "; the default copy in the user's data folder" >>"$data/default_files/system.ltx.default"
chown -R nobody:nogroup "$home/.local"
printf '{general options}\r\n[game_folder]\r\n%s\r\n[language]\r\n%s\r\n' "$game" "$english_index" >"$config/conf"
help="$(as_user "$program" --help)"
grep -q -F "$(text_of "$english" cli_help_intro)" <<<"$help" ||
    fail "ferrowin --help with English chosen does not print $(basename "$english")'s text: $help"
missing="$game/gamedata/config/system.ltx"
rm "$missing"
start_window
wait_for test -f "$missing" || fail "the window did not restore $missing: $(cat "$work/window.log")"
end_window
cmp "$missing" "$data/default_files/system.ltx.default" ||
    fail "$missing is not the default copy from $data/default_files"
echo "==== the package $built passed"
