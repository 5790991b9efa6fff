#!/usr/bin/env bash
# Builds Ferrowin and all its tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test under them. Any report fails the run: an error, undefined behaviour, or a leak that
# is not inside one of the distribution's libraries named in scripts/lsan.supp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_SANITIZE_BUILD:-$root/build-asan}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DFERROWIN_BUILD_TESTS=ON \
    -DFERROWIN_SANITIZE=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
