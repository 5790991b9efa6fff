#!/usr/bin/env bash
# Builds Ferrowin with its tests (the preset dev) and runs every test.
# FERROWIN_TEST_BUILD names another build folder than build-test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_TEST_BUILD:-$root/build-test}"
configure=(--preset dev)
[ -n "${FERROWIN_TEST_BUILD:-}" ] && configure+=(-B "$FERROWIN_TEST_BUILD")

"$root/scripts/install-deps.sh"
cmake -S "$root" "${configure[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
