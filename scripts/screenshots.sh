#!/usr/bin/env bash
# Makes the README's screenshots under a virtual X server, so that they can be made again after a
# change to the windows: both tabs of the main window in German and English, a changed value
# beside a focused one, the question on closing with it unsaved, the game folder dialog of a
# first start with a found installation, and the window on 1280x800 at 150 %, as PNG files. The
# windows run under a window manager (openbox), as on a desktop.
#   scripts/screenshots.sh                        into docs/, the window alone, 1280x800 at 100 %
#   scripts/screenshots.sh --out DIR              into another folder
#   scripts/screenshots.sh --screen 1024x768      on a screen of another size
#   scripts/screenshots.sh --scale 1.25           at another scale (QT_SCALE_FACTOR)
#   scripts/screenshots.sh --whole-screen         the whole screen, to see how the window fits it
# It builds the program as scripts/run.sh does and runs it on a copy of the demo game folder in a
# temporary program folder; nothing of build/program is read or changed.
# FERROWIN_RUN_BUILD names another build folder than build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_RUN_BUILD:-$root/build}"

arguments=("$@")
out="$root/docs"
screen="1280x800"
scale="1"
whole_screen=""
while [ $# -gt 0 ]; do
    case "$1" in
        --out) out="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
        --screen) screen="$2"; shift 2 ;;
        --scale) scale="$2"; shift 2 ;;
        --whole-screen) whole_screen=1; shift ;;
        *)
            echo "usage: scripts/screenshots.sh [--out DIR] [--screen WxH] [--scale S] [--whole-screen]" >&2
            exit 2
            ;;
    esac
done

if [ -z "${FERROWIN_SHOTS_INSIDE_X:-}" ]; then
    "$root/scripts/install-deps.sh" --run
    if ! command -v xdotool >/dev/null || ! command -v openbox >/dev/null; then
        # xdotool finds the windows and types the keys that switch tabs and edit a value; openbox
        # frames and places them.
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get install -y -qq --no-install-recommends xdotool openbox
    fi
    cmake -S "$root" --preset release -B "$build" >/dev/null
    cmake --build "$build" --target ferrowin -j"$(nproc)"
    args=(--out "$out" --screen "$screen" --scale "$scale")
    [ -n "$whole_screen" ] && args+=(--whole-screen)
    FERROWIN_SHOTS_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "${args[@]}"
fi

# ---- from here on inside the virtual X server ----
# The pictures show a made-up user's home folder, /home/mira, and nothing else of this machine: a
# mount namespace of its own builds a root of the system's own folders with an empty /home, and
# the program runs there (chroot), so that even the folder dialog's tree shows only folders any
# Linux system has. Where no namespace can be made, the home folder lies in the build tree.
if [ -z "${FERROWIN_SHOTS_OWN_HOME:-}" ] && command -v unshare >/dev/null &&
    unshare --mount --map-root-user true 2>/dev/null; then
    FERROWIN_SHOTS_OWN_HOME=1 exec unshare --mount --map-root-user "$0" "${arguments[@]}"
fi
home="/home/mira"
# The program in a folder of its own, and the game where Steam installs it, so that the folder
# dialog of a first start shows it as a found installation.
program="$home/Ferrowin"
steam="$home/.local/share/Steam"
game="$steam/steamapps/common/Song of Greywood"
# Lays out that home folder below the root folder $1 (empty for this machine's own root).
lay_out_home() {
    local at="$1$home"
    rm -rf "$at"
    mkdir -p "$1$program/default_files" "$(dirname "$1$game")"
    printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' "$steam" \
        >"$1$steam/steamapps/libraryfolders.vdf"
    cp "$build/program/ferrowin" "$1$program/"
    cp -r "$build/program/languages" "$1$program/"
    cp "$root"/demo/default_files/*.default "$1$program/default_files/"
    cp -r "$root/demo/game" "$1$game"
}
# A root of the system's own folders with an empty /home, in this mount namespace.
make_root() {
    local folder
    mount -t tmpfs -o mode=0755 tmpfs "$1" || return 1
    for folder in bin sbin lib lib32 lib64 libx32 usr etc dev proc sys tmp run var; do
        if [ -L "/$folder" ]; then
            cp -P "/$folder" "$1/$folder"
        elif [ -d "/$folder" ]; then
            mkdir "$1/$folder"
            mount --rbind "/$folder" "$1/$folder" || return 1
        fi
    done
}
in_root=""
if [ -n "${FERROWIN_SHOTS_IN_ROOT:-}" ]; then
    in_root=1 # laid out by the stage below, in the root made for the pictures
elif [ -n "${FERROWIN_SHOTS_OWN_HOME:-}" ] && new_root="$(mktemp -d)" && make_root "$new_root" 2>/dev/null; then
    lay_out_home "$new_root"
    # The pictures are written below /tmp, which both roots share, and copied out at the end.
    shots="$(mktemp -d)"
    cp "$0" "$shots/screenshots.sh"
    chroot "$new_root" /usr/bin/env FERROWIN_SHOTS_IN_ROOT=1 /bin/bash "$shots/screenshots.sh" \
        --out "$shots/out" --screen "$screen" --scale "$scale" ${whole_screen:+--whole-screen}
    cp "$shots"/out/*.png "$out/"
    printf '%s\n' "$out"/*.png
    rm -rf "$shots"
    exit 0
else
    echo "screenshots.sh: no mount namespace here; the pictures show a home folder in $build" >&2
    home="$build/screenshots/home/mira"
    program="$home/Ferrowin"
    steam="$home/.local/share/Steam"
    game="$steam/steamapps/common/Song of Greywood"
    lay_out_home ""
fi
mkdir -p "$out"
pid=""
window=""
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    kill "$window_manager" 2>/dev/null
    if [ -z "$in_root" ]; then
        rm -rf "$home"
    fi
}
trap finish EXIT

export QT_SCALE_FACTOR="$scale"
# The user's own folders (home, backups, default copies) stay out of the pictures.
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"

# Starts the program and waits for a window whose title matches; sets `pid` and `window`.
start_program() {
    (cd "$home" && exec "$program/ferrowin") >/dev/null 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 300); do
        window="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "screenshots.sh: no window \"$1\" appeared" >&2
        exit 1
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.7 # painted and settled
}

stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

shoot() {
    local window="$1" file="$2"
    if [ -n "$whole_screen" ]; then
        import -window root "$out/$file"
    else
        import -window "$window" "$out/$file"
    fi
    echo "$out/$file"
}

write_conf() {
    printf '{general options}\r\n[game_folder]\r\n%s\r\n[language]\r\n%s\r\n' "$game" "$1" >"$program/conf"
}

# language index, name in the file names, the second tab's access key
for language in "0 german b" "1 english m"; do
    read -r index name tab_key <<<"$language"
    write_conf "$index"
    start_program "^Ferrowin v"
    shoot "$window" "main-$name-resistances.png"
    xdotool key --window "$window" --clearmodifiers "alt+$tab_key"
    sleep 0.5
    shoot "$window" "main-$name-movements.png"
    # The help of the carry limit, where the pointer rests on its field (the tooltip is a window of
    # its own, so the whole screen is taken).
    xdotool mousemove --window "$window" 354 196
    sleep 1.5
    import -window root "$out/tooltip-$name.png"
    echo "$out/tooltip-$name.png"
    xdotool mousemove 0 0
    stop_program
done

# A changed value beside a focused one: the first immunity field, which has the focus at start,
# is changed, then Tab moves the focus to the field below it. The mark is bold on a tinted
# background, the focus keeps the theme's frame, and the status bar counts the change.
write_conf 1
start_program "^Ferrowin v"
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" "0.3"
xdotool key --window "$window" Tab
sleep 0.5
shoot "$window" "main-english-changed.png"
# Closing with that value unsaved asks first (the question is a window of its own, so the whole
# screen is taken); Escape answers Cancel and the window stays.
xdotool key --window "$window" --clearmodifiers ctrl+q
sleep 1
import -window root "$out/close-question.png"
echo "$out/close-question.png"
xdotool key --clearmodifiers Escape
stop_program

# How the window fits a small screen at a large scale: 1280x800 at 150 %, a handheld's desktop,
# the whole screen. Made by the run with the default screen and scale only.
if [ "$screen" = "1280x800" ] && [ "$scale" = "1" ] && [ -z "$whole_screen" ]; then
    export QT_SCALE_FACTOR=1.5
    start_program "^Ferrowin v"
    import -window root "$out/main-english-150-percent.png"
    echo "$out/main-english-150-percent.png"
    stop_program
    export QT_SCALE_FACTOR="$scale"
fi

# A first start: no conf, so the editor asks for the game folder (in its built-in German).
rm -f "$program/conf"
start_program "^Spielordner"
shoot "$window" "folder-dialog.png"
stop_program
