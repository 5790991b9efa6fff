#!/usr/bin/env bash
# Builds the benchmarks in Release (the preset bench) and prints three ratios against baselines
# measured in the same run, and the peak memory of the editor's start-up and of its baseline:
#   1. save round trip on 32,767-line game files   against reading and atomically writing them
#   2. start-up file work on the same files         against reading them into memory
#   3. whole-process start-up to the filled window  against a plain window of 57 line edits
#   scripts/bench.sh [start-up runs, default 15]
# FERROWIN_BENCH_BUILD names another build folder than build-bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_BENCH_BUILD:-$root/build-bench}"
configure=(--preset bench)
[ -n "${FERROWIN_BENCH_BUILD:-}" ] && configure+=(-B "$FERROWIN_BENCH_BUILD")
runs="${1:-15}"

"$root/scripts/install-deps.sh" --bench
cmake -S "$root" "${configure[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target file_work_bench startup_ferrowin startup_baseline startup_runner

log="$build/bench-file-work.txt"
echo "== file work (Google Benchmark, median of 5 repetitions, interleaved)"
"$build/bench/file_work_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_color=false >"$log"
grep -E '_median|^RATIO' "$log"

# The program folder as scripts/run.sh lays it out, on a copy of the demo game folder.
program="$build/bench-program"
demo="$build/bench-demo-game"
rm -rf "$program" "$demo"
mkdir -p "$program/default_files"
cp -r "$root/demo/game" "$demo"
cp -r "$root/data/languages" "$program/languages"
cp "$root"/demo/default_files/*.default "$program/default_files/"
printf '{general options}\r\n[game_folder]\r\n%s\r\n[language]\r\n%s\r\n' "$demo" 0 >"$program/conf"

echo "== whole-process start-up (offscreen platform)"
export QT_QPA_PLATFORM=offscreen
"$build/bench/startup_runner" "$runs" -- "$build/bench/startup_ferrowin" "$program" \
    -- "$build/bench/startup_baseline"
