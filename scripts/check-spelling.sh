#!/usr/bin/env bash
# Checks every word of the shipped English texts against hunspell's American English dictionary:
# the texts of data/languages/English.lng, without their key lines, placeholders (%1) and access
# key marks (&). The words below are right as they stand but not in the dictionary: file and
# program names, parts of the game's executable name, a number's exponent form and key names.
# Prints each word it does not know with the texts that hold it, and fails then.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --spelling

allowed=(
    Ferrowin ferrowin # the program
    ltx exe XR 3DA    # actor.ltx, system.ltx and bin\XR_3DA.exe
    UTF               # UTF-8, UTF-16
    1e                # 1e-3, a number as the game files may write it
    chmod stderr      # what a user types and reads on Linux
    Ctrl              # a key name
)

texts="$(iconv -f WINDOWS-1252 -t UTF-8 "$root/data/languages/English.lng" | tr -d '\r' |
    awk 'key != "" && key != "[language_code]" { print } { key = ($0 ~ /^\[.*\]$/) ? $0 : "" }' |
    sed -E 's/%[0-9]+//g; s/&//g')"

unknown="$(printf '%s\n' "$texts" | hunspell -d en_US -i UTF-8 -l | sort -u |
    grep -vxF -f <(printf '%s\n' "${allowed[@]}") || true)"
if [ -n "$unknown" ]; then
    echo "Words of English.lng that the en_US dictionary does not know:" >&2
    while IFS= read -r word; do
        echo "  $word:" >&2
        printf '%s\n' "$texts" | grep -wF -- "$word" | sed 's/^/      /' >&2
    done <<<"$unknown"
    exit 1
fi
echo "Every word of English.lng is spelt as the en_US dictionary spells it."
