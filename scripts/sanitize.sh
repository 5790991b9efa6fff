#!/usr/bin/env bash
# Builds Ferrowin and all its tests with AddressSanitizer and UndefinedBehaviorSanitizer (the
# preset asan) and runs every test under them. Any report fails the run: an error, undefined
# behaviour, or a leak that is not inside one of the distribution's libraries named in
# scripts/lsan.supp (the tests' environment in tests/CMakeLists.txt says so).
# FERROWIN_SANITIZE_BUILD names another build folder than build-asan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_SANITIZE_BUILD:-$root/build-asan}"
configure=(--preset asan)
[ -n "${FERROWIN_SANITIZE_BUILD:-}" ] && configure+=(-B "$FERROWIN_SANITIZE_BUILD")

"$root/scripts/install-deps.sh"
cmake -S "$root" "${configure[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
