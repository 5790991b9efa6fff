#!/usr/bin/env bash
# Makes the README's screenshots under a virtual X server, so that they can be made again after a
# change to the windows: both tabs of the main window in German and English, the marks on a
# changed value, and the game folder dialog of a first start, as PNG files.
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
    if ! command -v xdotool >/dev/null; then
        # xdotool finds the windows and types the keys that switch tabs and edit a value.
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get install -y -qq --no-install-recommends xdotool
    fi
    cmake -S "$root" --preset release -B "$build" >/dev/null
    cmake --build "$build" --target ferrowin -j"$(nproc)"
    args=(--out "$out" --screen "$screen" --scale "$scale")
    [ -n "$whole_screen" ] && args+=(--whole-screen)
    FERROWIN_SHOTS_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "${args[@]}"
fi

# ---- from here on inside the virtual X server ----
# The pictures show a made-up user's home folder, /home/mira, never a folder of this machine: a
# mount namespace of its own puts an empty /home there for this script alone. Where no namespace
# can be made, the home folder lies in the build tree instead.
if [ -z "${FERROWIN_SHOTS_OWN_HOME:-}" ] && command -v unshare >/dev/null &&
    unshare --mount --map-root-user true 2>/dev/null; then
    FERROWIN_SHOTS_OWN_HOME=1 exec unshare --mount --map-root-user "$0" "${arguments[@]}"
fi
if [ -n "${FERROWIN_SHOTS_OWN_HOME:-}" ] && mount -t tmpfs -o mode=0755 tmpfs /home 2>/dev/null; then
    home="/home/mira"
else
    echo "screenshots.sh: no mount namespace here; the pictures show a home folder in $build" >&2
    home="$build/screenshots/home/mira"
fi
rm -rf "$home"
mkdir -p "$home"
# The program in a folder of its own, and the game where Steam installs it, so that the folder
# dialog of a first start shows it as a found installation.
program="$home/Ferrowin"
steam="$home/.local/share/Steam"
game="$steam/steamapps/common/Song of Greywood"
pid=""
window=""
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$home"
}
trap finish EXIT

mkdir -p "$program/default_files" "$out" "$(dirname "$game")"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' "$steam" \
    >"$steam/steamapps/libraryfolders.vdf"
cp "$build/program/ferrowin" "$program/"
cp -r "$build/program/languages" "$program/"
cp "$root"/demo/default_files/*.default "$program/default_files/"
cp -r "$root/demo/game" "$game"
export QT_SCALE_FACTOR="$scale"
# The user's own folders (home, backups, default copies) stay out of the pictures.
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"

# Starts the program and waits for a window whose title matches; sets `pid` and `window`.
start_program() {
    (cd "$home" && exec "$program/ferrowin") >/dev/null 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 100); do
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
    xdotool mousemove --window "$window" 516 196
    sleep 1.5
    import -window root "$out/tooltip-$name.png"
    echo "$out/tooltip-$name.png"
    xdotool mousemove 0 0
    stop_program
done

# A changed value: bold on a tinted background, and counted in the status bar. It is the first
# immunity field, which has the focus at start, so that its focus frame shows beside the mark.
write_conf 1
start_program "^Ferrowin v"
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" "0.3"
sleep 0.5
shoot "$window" "main-english-changed.png"
stop_program

# A first start: no conf, so the editor asks for the game folder (in its built-in German).
rm -f "$program/conf"
start_program "^Spielordner"
shoot "$window" "folder-dialog.png"
stop_program
