#!/usr/bin/env bash
# Builds the Debian package build-package/ferrowin_<version>_amd64.deb: the preset release with
# Debian's hardening flags, installed under /usr with the program folder /usr/lib/ferrowin, packed
# by CPack's DEB generator with the dependencies dpkg-shlibdeps finds (cmake/FerrowinPackage.cmake
# adds those it cannot see). Prints the package's path last.
# FERROWIN_PACKAGE_BUILD names another build folder than build-package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FERROWIN_PACKAGE_BUILD:-$root/build-package}"

"$root/scripts/install-deps.sh" --package

# Debian's flags for a package (stack protector, fortified functions, read-only relocations),
# without debugging information: the package holds stripped programs.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export DEB_CXXFLAGS_MAINT_STRIP="-g"
# Asked in the source folder, whose path they map to "." in the file names compiled in.
cxxflags="$(cd "$root" && dpkg-buildflags --get CPPFLAGS) $(cd "$root" && dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

# Debian's default library folder under /usr is lib/x86_64-linux-gnu; the program folder is not a
# library, so it goes to /usr/lib/ferrowin.
cmake -S "$root" --preset release -B "$build" -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/ferrowin_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
package=("$build"/ferrowin_*.deb)
if [ ! -f "${package[0]}" ]; then
    echo "package.sh: CPack made no package in $build" >&2
    exit 1
fi
echo "${package[0]}"
