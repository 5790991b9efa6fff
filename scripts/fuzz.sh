#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (the preset fuzz) and runs each one for a number
# of seconds (default 10) from its seed corpus in fuzz/corpus/<target>. The seeds are copied to a
# working corpus first, so the repository is never changed. Fails when any target finds a crash.
#   scripts/fuzz.sh [seconds] [target...]
# FERROWIN_FUZZ_BUILD names another build folder than build-fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_FUZZ_BUILD:-$root/build-fuzz}"
configure=(--preset fuzz)
[ -n "${FERROWIN_FUZZ_BUILD:-}" ] && configure+=(-B "$FERROWIN_FUZZ_BUILD")
seconds="${1:-10}"
shift || true
all_targets=(line_reader conf_reader language_file number_text key_value immunity_sections)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

"$root/scripts/install-deps.sh" --fuzz
cmake -S "$root" "${configure[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work="$(mktemp -d "${TMPDIR:-/tmp}/ferrowin-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

failed=()
for target in "${targets[@]}"; do
    corpus="$work/$target"
    mkdir -p "$corpus" "$work/artifacts-$target"
    cp "$root/fuzz/corpus/$target/"* "$corpus/"
    echo "== $target: $seconds s"
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts-$target/" "$corpus" \
        >"$work/$target.log" 2>&1; then
        grep -E '^(#[0-9]+.*DONE|Done [0-9]+ runs|stat::number_of_executed_units)' "$work/$target.log" || true
    else
        echo "$target FAILED:" >&2
        tail -n 60 "$work/$target.log" >&2
        # Keep what reproduces it where the caller can find it.
        mkdir -p "$build/fuzz-crashes/$target"
        cp "$work/artifacts-$target/"* "$build/fuzz-crashes/$target/" 2>/dev/null || true
        echo "reproducer kept in $build/fuzz-crashes/$target" >&2
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz targets that failed: ${failed[*]}" >&2
    exit 1
fi
echo "all fuzz targets ran without a crash"
