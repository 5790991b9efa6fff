#!/usr/bin/env bash
# Builds Ferrowin (the preset release, in the folder build) and starts it on the bundled demo
# game folder. The demo folder is copied into the build tree once, so saving never touches the
# repository; scripts/run.sh --fresh starts again from a clean copy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

"$root/scripts/install-deps.sh" --run
cmake -S "$root" --preset release -B "$build" >/dev/null
cmake --build "$build" --target ferrowin -j"$(nproc)"

program="$build/program"
demo="$build/demo-game"
if [ "${1:-}" = "--fresh" ] || [ ! -d "$demo" ]; then
    rm -rf "$demo"
    cp -r "$root/demo/game" "$demo"
fi
mkdir -p "$program/default_files"
cp "$root"/demo/default_files/*.default "$program/default_files/"

# The settings name the demo folder; the chosen language is kept from run to run.
language=0
if [ -f "$program/conf" ]; then
    language="$(tr -d '\r' < "$program/conf" | awk 'found { print; exit } /\[language\]/ { found = 1 }' | tr -d ' ')"
    [[ "$language" =~ ^[0-9]+$ ]] || language=0
fi
printf '{general options}\r\n[game_folder]\r\n%s\r\n[language]\r\n%s\r\n' "$demo" "$language" > "$program/conf"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "There is no display to open the window on. Run it in a virtual X server instead:" >&2
    echo "    xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
exec "$program/ferrowin"
