#!/usr/bin/env bash
# Installs what Ferrowin needs from the distribution's packages, and only what is missing.
#   scripts/install-deps.sh            build and test
#   scripts/install-deps.sh --run      also what a desktop session without X needs (Xvfb)
#   scripts/install-deps.sh --bench    also Google Benchmark
#   scripts/install-deps.sh --fuzz     also clang with libFuzzer and its sanitizer runtimes
#   scripts/install-deps.sh --format   also clang-format
#   scripts/install-deps.sh --package  also what builds the Debian package and checks it (CPack's
#                                      dpkg-shlibdeps, the PNG icons, lintian, the desktop entry's,
#                                      metainfo's and manual page's validators)
#   scripts/install-deps.sh --spelling also hunspell with its American English dictionary
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6svg6 fonts-dejavu-core locales)
for option in "$@"; do
    case "$option" in
        --run) packages+=(xvfb xauth imagemagick) ;;
        --bench) packages+=(libbenchmark-dev) ;;
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        --format) packages+=(clang-format) ;;
        --package) packages+=(dpkg-dev librsvg2-bin lintian desktop-file-utils appstream man-db groff-base) ;;
        --spelling) packages+=(hunspell hunspell-en-us) ;;
        *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# The number tests also run under a German and a Russian locale, whose decimal separator is ",".
make_locales() {
    for name in de_DE ru_RU; do
        if ! locale -a 2>/dev/null | grep -qi "^${name}\.utf-\?8$"; then
            $sudo localedef -i "$name" -f UTF-8 "$name.UTF-8" || echo "Could not make the locale $name.UTF-8" >&2
        fi
    done
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    make_locales
    exit 0
fi

if ! command -v apt-get >/dev/null; then
    echo "These packages are missing and this is no Debian-like system: ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
make_locales
