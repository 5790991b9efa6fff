#!/usr/bin/env bash
# Checks that every C++ file the project owns (the .cpp and .h files of src, tests, bench and
# fuzz) is formatted as .clang-format says; names every place that is not and fails.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    format those files in place instead
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

mode=(--dry-run --Werror)
case "${1:-}" in
    "") ;;
    --fix) mode=(-i) ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh" --format
mapfile -d '' files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
clang-format --version
clang-format "${mode[@]}" "${files[@]}"
echo "${#files[@]} files formatted as .clang-format says"
