#!/usr/bin/env bash
# Builds Ferrowin (the preset release, in the folder build) and starts it on the bundled demo
# game folder, which is copied into the build tree once, so saving never touches the repository.
#   scripts/run.sh                 starts it with the settings of the last run
#   scripts/run.sh --fresh         the same on a clean copy of the demo game folder
#   scripts/run.sh --first-start   starts it as a new user would: in a program folder of its own
#                                  without conf, so that it asks for the game folder first
# The program folder build/program keeps what the user set there: its default copies and conf are
# only put there when they are missing.
# FERROWIN_RUN_BUILD names another build folder than build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_RUN_BUILD:-$root/build}"

mode="${1:-}"
case "$mode" in
    "" | --fresh | --first-start) ;;
    *)
        echo "usage: scripts/run.sh [--fresh | --first-start]" >&2
        exit 2
        ;;
esac

# Without a display no window can open; that is said before minutes of building, not after.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "There is no display to open the window on. Run it in a virtual X server instead:" >&2
    echo "    xvfb-run -a scripts/run.sh${mode:+ $mode}" >&2
    exit 1
fi

"$root/scripts/install-deps.sh" --run
cmake -S "$root" --preset release -B "$build" >/dev/null
cmake --build "$build" --target ferrowin -j"$(nproc)"

demo="$build/demo-game"
if [ "$mode" = "--fresh" ] || [ ! -d "$demo" ]; then
    rm -rf "$demo"
    cp -r "$root/demo/game" "$demo"
fi

# The demo's default copies, each only where the program folder has none yet.
seed_default_copies() {
    mkdir -p "$1/default_files"
    for copy in "$root"/demo/default_files/*.default; do
        [ -e "$1/default_files/$(basename "$copy")" ] || cp "$copy" "$1/default_files/"
    done
}

if [ "$mode" = "--first-start" ]; then
    # A program folder of its own, made anew each time, so that the user's conf in build/program
    # is neither read nor changed.
    program="$build/first-start"
    rm -rf "$program"
    mkdir -p "$program"
    cp "$build/program/ferrowin" "$program/"
    cp -r "$build/program/languages" "$program/"
    seed_default_copies "$program"
    echo "Starting as a new user: choose the folder demo-game in $build."
    cd "$build"
    exec "$program/ferrowin"
fi

program="$build/program"
seed_default_copies "$program"
# The first run's settings name the demo folder and no language: the program speaks the system's
# language, as at a first start. Later runs keep what the user chose.
if [ ! -e "$program/conf" ]; then
    printf '{general options}\r\n[game_folder]\r\n%s\r\n' "$demo" >"$program/conf"
fi
exec "$program/ferrowin"
