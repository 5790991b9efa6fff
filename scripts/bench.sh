#!/usr/bin/env bash
# Builds the benchmarks in Release (the preset bench) and prints, each against its goal, figures
# measured against baselines in the same run:
#   1. whole-process start-up to the filled window  against a plain window of 57 line edits (≤ 1.3×)
#   2. peak memory of that start-up                 against the same plain window (≤ +5 MB)
#   3. save round trip on 32,767-line game files    against reading them and writing them
#      atomically with as many synced writes as the Save makes (≤ 2×)
#   4. the start-up file work on those files as a share of the whole-process start-up (≤ 2 %)
#   5. the search of the first start in Steam's library lists of 1 MiB, and in lists of 1,000
#      libraries that do not exist below a folder of 20,000 entries (the window within 1 s)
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
grep -E '_median|^RATIO|^FILE-WORK|^STEAM-LISTS' "$log"
# The baseline is only fair while it syncs as often as the Save does; strace counts both.
if command -v strace >/dev/null; then
    for name in save_round_trip save_baseline_copy; do
        trace="$build/bench-syncs-$name.txt"
        if ! strace -f -qq -e trace=fsync,fdatasync,sync_file_range,syncfs -o "$trace" \
            "$build/bench/file_work_bench" --benchmark_filter="^$name/" \
            --benchmark_min_time=0.000001 --benchmark_color=false 2>/dev/null >"$trace.out"; then
            echo "SYNCS $name: not counted, strace could not run it"
            continue
        fi
        rounds="$(sed 's/\x1b\[[0-9;]*m//g' "$trace.out" | awk -v n="$name/real_time" '$1 == n { print $NF }')"
        echo "SYNCS $name: $(($(grep -c sync "$trace") / ${rounds:-1})) per round"
    done
fi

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
startup_log="$build/bench-startup.txt"
"$build/bench/startup_runner" "$runs" -- "$build/bench/startup_ferrowin" "$program" \
    -- "$build/bench/startup_baseline" | tee "$startup_log"

# The file work on the largest files against the start-up on the demo game folder, whose own file
# work is far smaller: the share it would have if the game's files were that large.
file_work_ms="$(awk '/^FILE-WORK/ { print $2 }' "$log")"
startup_ms="$(awk '$1 == "editor" && $2 == "median" { print $3 }' "$startup_log")"
awk -v work="$file_work_ms" -v total="$startup_ms" 'BEGIN {
    share = 100 * work / total
    printf "SHARE %-26s %5.2f %%  (%.3f ms of %.1f ms; goal at most 2 %%: %s)\n",
        "file work in start-up", share, work, total, share <= 2 ? "met" : "NOT met" }'
