#!/usr/bin/env bash
# Builds Ferrowin for 64-bit Windows on Debian: cross-compiles with MinGW-w64 against a static Qt,
# runs every test program under Wine on a virtual X server, and packs
# build-windows/Ferrowin-<version>-windows-x64.zip.
#
#   scripts/windows.sh            every step
#   scripts/windows.sh --qt-only  only make sure the static Qt is in the cache
#
# The static Qt is built once from Debian's own Qt source (the version of the host's Qt tools,
# which the cross build needs for moc, rcc and uic) into
# ${XDG_CACHE_HOME:-$HOME/.cache}/ferrowin/qt-<version>-mingw-static. That folder counts as
# complete only when it holds the stamp that its last step writes; anything else there is removed
# and built again from scratch. FERROWIN_QT_WORK names the folder for Qt's source and build tree
# (by default beside the cache; removed once the build is installed). The same cache folder keeps
# Debian's Qt source package (shipped beside the zip) and the Wine prefix of the tests;
# FERROWIN_WINE_PREFIX names another one, for a second run at the same time on one machine (a run
# stops its prefix's Wine server and empties its temporary folder first).
#
# The program and its tests are built by the `windows` preset of CMakePresets.json into
# build-windows/build; each step's time is printed ("==> <step>: done in N s").
set -Eeuo pipefail

# The whole script is one block, read before any of it runs: editing the file while a long build
# runs cannot change what that run does.
{

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-windows"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/ferrowin"
triple=x86_64-w64-mingw32
jobs="$(nproc)"

qt_only=0
for arg in "$@"; do
    case "$arg" in
        --qt-only) qt_only=1 ;;
        *) echo "usage: $0 [--qt-only]" >&2; exit 2 ;;
    esac
done

step="starting"
begin_step() {
    step="$1"
    step_started=$SECONDS
    echo "==> $step"
}
end_step() {
    echo "==> $step: done in $((SECONDS - step_started)) s"
}
on_error() {
    echo >&2
    echo "windows.sh: FAILED in step \"$step\" (see the output above)." >&2
}
trap on_error ERR

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# ---------------------------------------------------------------------------------------------
# Debian packages, and a deb-src entry for the archive and suites the machine already uses, so
# that `apt-get source` finds the same Qt as the installed host tools.
packages=(
    g++-mingw-w64-x86-64-posix  # the cross compiler with POSIX threads, which Qt needs
    wine64 xvfb xauth           # the tests run as Windows programs on a virtual X server
    fonts-dejavu-core           # TrueType fonts for Qt's offscreen platform under Wine
    librsvg2-bin icoutils       # the program icon: SVG to PNG sizes, PNGs to .ico
    zip dpkg-dev patch xz-utils
    cmake ninja-build
    qt6-base-dev qt6-base-dev-tools  # the host's moc, rcc and uic of the same Qt version
)

add_deb_src() {
    local added=1 file
    # deb822 files: every stanza of Debian's archive gets a deb-src twin.
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        grep -q '^URIs:.*debian' "$file" || continue
        grep -q '^Types:.*deb-src' "$file" && return 1
        sed 's/^Types: *deb *$/Types: deb-src/' "$file" |
            "${sudo_cmd[@]}" tee "/etc/apt/sources.list.d/ferrowin-src-$(basename "$file")" >/dev/null
        added=0
    done
    # The one-line format.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        grep -q '^deb-src ' "$file" && return 1
        grep '^deb .*debian' "$file" | sed 's/^deb /deb-src /' |
            "${sudo_cmd[@]}" tee -a /etc/apt/sources.list.d/ferrowin-src.list >/dev/null
        added=0
    done
    return $added
}

install_packages() {
    begin_step "install Debian packages"
    local missing=() p need_update=0
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if ! grep -rqs -e '^deb-src ' -e '^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        add_deb_src && need_update=1
    fi
    if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
        "${sudo_cmd[@]}" apt-get update
        if [ ${#missing[@]} -gt 0 ]; then
            "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
                apt-get install -y --no-install-recommends "${missing[@]}"
        fi
    fi
    end_step
}

# ---------------------------------------------------------------------------------------------
# The static Qt.
install_packages

qt_deb_version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"   # e.g. 6.4.2+dfsg-10
qt_version="${qt_deb_version%%+*}"
qt_version="${qt_version%%-*}"
qt_prefix="$cache/qt-$qt_version-mingw-static"
qt_work="${FERROWIN_QT_WORK:-$cache/qt-$qt_version-mingw-work}"
qt_stamp="$qt_prefix/ferrowin-qt.stamp"
toolchain_source="$root/cmake/mingw-w64-x86_64.cmake"

# Only what the program and its tests use: Core, Gui, Widgets and Test, with the Windows platform
# plugin (the program) and the offscreen one (the tests). The third-party libraries are Qt's own
# copies, built into Qt, so the program needs no DLL besides Windows' own.
qt_options=(
    -static -static-runtime -release
    -xplatform win32-g++
    -qt-host-path /usr
    -nomake examples -nomake tests
    -no-icu -no-dbus -no-opengl -no-pkg-config -no-zstd
    -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -no-libjpeg -no-gif
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml
    # Debian's repacked source has neither src/3rdparty/sqlite nor src/3rdparty/wintab.
    -no-feature-tabletevent
    # Direct2D 1.1 is a second Windows platform plugin nobody uses; switching off "direct2d"
    # itself breaks every link of the Windows plugin.
    -no-feature-direct2d1_1
    # Widgets and formats the program does not use.
    -no-feature-pdf -no-feature-textodfwriter
    -no-feature-mdiarea -no-feature-dial -no-feature-lcdnumber -no-feature-calendarwidget
    -no-feature-wizard -no-feature-colordialog -no-feature-fontdialog
)

qt_stamp_text() {
    printf 'qt %s (Debian source %s)\n' "$qt_version" "$qt_deb_version"
    printf 'configure %s\n' "${qt_options[*]}"
    printf 'toolchain %s\n' "$(sha256sum < "$toolchain_source" | cut -d' ' -f1)"
}

build_qt() {
    begin_step "static Qt $qt_version: fetch Debian's source"
    rm -rf "$qt_prefix" "$qt_work"
    mkdir -p "$qt_work" "$qt_prefix"
    # Qt's CMake files keep the toolchain file's path, so the cache holds its own copy and stays
    # usable from any clone of the repository.
    cp "$toolchain_source" "$qt_prefix/mingw-w64-x86_64.cmake"
    (cd "$qt_work" && apt-get source --download-only "qt6-base=$qt_deb_version")
    dpkg-source --skip-patches -x "$qt_work"/qt6-base_*.dsc "$qt_work/src" >/dev/null
    # Debian's security fixes apply; its packaging changes (paths, privacy, cross builds for
    # Debian) do not concern a Windows build.
    local patch
    while read -r patch; do
        echo "applying $patch"
        patch -d "$qt_work/src" -p1 --forward --quiet < "$qt_work/src/debian/patches/$patch"
    done < <(grep -i '^cve-' "$qt_work/src/debian/patches/series")
    end_step

    begin_step "static Qt $qt_version: configure"
    mkdir -p "$qt_work/build"
    (cd "$qt_work/build" && nice -n 10 "$qt_work/src/configure" -prefix "$qt_prefix" "${qt_options[@]}" -- \
        -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) > "$qt_work/configure.log" 2>&1 ||
        { tail -n 60 "$qt_work/configure.log" >&2; false; }
    grep -E '^(Building for|  Qt (Gui|Widgets|Testlib) )' "$qt_work/build/config.summary" || true
    end_step

    begin_step "static Qt $qt_version: build (nice, $jobs jobs; takes about half an hour)"
    nice -n 10 cmake --build "$qt_work/build" --parallel "$jobs" > "$qt_work/build.log" 2>&1 ||
        { tail -n 60 "$qt_work/build.log" >&2; false; }
    end_step

    begin_step "static Qt $qt_version: install into the cache"
    cmake --install "$qt_work/build" > "$qt_work/install.log" 2>&1 ||
        { tail -n 30 "$qt_work/install.log" >&2; false; }
    # The licence texts of Qt and of the libraries built into it, from the source just built,
    # plus the applied security patches, for the package.
    local third="$qt_work/src/src/3rdparty" lic="$qt_prefix/ferrowin-licenses"
    mkdir -p "$lic/Qt" "$lic/zlib" "$lic/PCRE2" "$lic/HarfBuzz" "$lic/FreeType" "$lic/libpng"
    cp "$qt_work/src/LICENSES/LGPL-3.0-only.txt" "$qt_work/src/LICENSES/GPL-3.0-only.txt" "$lic/Qt/"
    cp "$qt_work/src/debian/copyright" "$lic/Qt/debian-copyright.txt"
    grep -i '^cve-' "$qt_work/src/debian/patches/series" | while read -r patch; do
        cp "$qt_work/src/debian/patches/$patch" "$lic/Qt/"
    done
    cp "$third/zlib/LICENSE" "$lic/zlib/LICENSE.txt"
    cp "$third/pcre2/LICENCE" "$lic/PCRE2/LICENCE.txt"
    cp "$third/pcre2/LICENCE-SLJIT" "$lic/PCRE2/LICENCE-SLJIT.txt"
    cp "$third/harfbuzz-ng/COPYING" "$lic/HarfBuzz/COPYING.txt"
    cp "$third/freetype/LICENSE.txt" "$third/freetype/docs/FTL.TXT" "$lic/FreeType/"
    cp "$third/freetype/BDF-LICENSE.txt" "$third/freetype/PCF-LICENSE.txt" \
       "$third/freetype/ZLIB-LICENSE.txt" "$lic/FreeType/"
    cp "$third/libpng/LICENSE" "$lic/libpng/LICENSE.txt"
    # Written last: only a cache with this stamp is used.
    qt_stamp_text > "$qt_stamp"
    rm -rf "$qt_work"
    end_step
}

begin_step "check the static Qt cache"
if [ -f "$qt_stamp" ] && [ "$(cat "$qt_stamp")" = "$(qt_stamp_text)" ]; then
    echo "using $qt_prefix"
    end_step
else
    [ -e "$qt_prefix" ] && echo "$qt_prefix is incomplete or was built differently: building it again"
    end_step
    build_qt
fi

if [ $qt_only -eq 1 ]; then
    exit 0
fi

# ---------------------------------------------------------------------------------------------
# The program and its tests, cross-built by the `windows` preset (CMakePresets.json) into
# build-windows/build: its toolchain file (cmake/windows-toolchain.cmake) loads the Qt toolchain
# file of the static Qt named here, which chain-loads the cache's copy of
# cmake/mingw-w64-x86_64.cmake; ctest runs each test program through Wine.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
build="$out/build"
export FERROWIN_QT_PREFIX="$qt_prefix"

begin_step "cross-build the program and its tests"
cd "$root" # where CMakePresets.json is
nice -n 10 cmake --preset windows
nice -n 10 cmake --build --preset windows --parallel "$jobs"
end_step

# ---------------------------------------------------------------------------------------------
# Every test program under Wine, on a virtual X server: Wine's window driver needs a display even
# for programs that draw on Qt's offscreen platform.
begin_step "run the tests under Wine"
export WINEPREFIX="${FERROWIN_WINE_PREFIX:-$cache/wine-prefix}"
export WINEDEBUG=-all
export WINEARCH=win64
# Without these Wine offers to download Mono and Gecko when it makes the prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="
xvfb_pid=
stop_test_servers() {
    "$wineserver" -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap stop_test_servers EXIT
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start (see $out/xvfb.log)" >&2; false; }
export DISPLAY=":$(head -n 1 "$display_file")"
rm -f "$display_file"
# One wineserver for all test programs instead of one started and stopped for each. Wine's own
# services (services.exe and the like) start with the first Windows program and outlive it; they
# are started here, so that they do not hold the output of the first test open and ctest does not
# wait for them. A server of the prefix left running (by an earlier run that was stopped, or a
# program started by hand) would refuse to make way for the persistent one: it is stopped first.
# A wineserver starts only in an existing prefix folder, and on a new machine nothing has made it
# yet: it is made here, and wineboot below fills it.
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$wineserver" -p
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init < /dev/null > "$out/wineboot.log" 2>&1
else
    "$wine" wineboot < /dev/null > "$out/wineboot.log" 2>&1
fi
# The tests' temporary folders that a stopped run left behind would be listed by the folder
# dialog's tests, which look at that folder: every run starts with it empty.
rm -rf "$WINEPREFIX"/drive_c/users/*/Temp/*
# A failing test does not stop the packing, so that the zip can be looked at; the script still
# ends with the failure.
tests_failed=0
ctest --test-dir "$build" --output-on-failure || tests_failed=1
stop_test_servers
xvfb_pid=
end_step

# ---------------------------------------------------------------------------------------------
# The package.
begin_step "pack the zip"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
name="Ferrowin-$version-windows-x64"
stage="$out/package/$name"
rm -rf "$out/package" "$out/$name.zip"
mkdir -p "$stage/default_files" "$stage/LICENSES"
"$triple-strip" -o "$stage/ferrowin.exe" "$build/program/ferrowin.exe"
# The same command line as a console program, whose output and exit status a script sees.
"$triple-strip" -o "$stage/ferrowin-cli.exe" "$build/program/ferrowin-cli.exe"
cp -r "$root/data/languages" "$stage/languages"
sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" "$root/data/windows/README.txt.in" | sed 's/$/\r/' > "$stage/README.txt"
cp -r "$qt_prefix/ferrowin-licenses/." "$stage/LICENSES/"
mkdir -p "$stage/LICENSES/MinGW-w64"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/LICENSES/MinGW-w64/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/LICENSES/MinGW-w64/gcc-runtime.txt"

# The relink kit that LGPL-3.0 asks for with a static Qt: the program's own object code and the
# link command that combines it with Qt, taken from the build's own link step so that it cannot
# drift from it. Paths into the Qt prefix become $QTDIR.
kit="$stage/relink"
mkdir -p "$kit/obj"
# The link of one program, with its objects copied into obj/ (programs share most of them).
relink_line() {
    local program="$1" link_command word skip_next=0 kit_name
    link_command="$(ninja -C "$build" -t commands "program/$program" | tail -n 1)"
    # Ninja writes it as ": && <link> && <post-build commands> && :"; only the link is wanted.
    link_command="${link_command#: && }"
    link_command="${link_command%% && *}"
    read -r -a words <<< "$link_command"
    kit_args=()
    for word in "${words[@]:1}"; do
        if [ $skip_next -eq 1 ]; then
            skip_next=0
            continue
        fi
        case "$word" in
            -o) skip_next=1 ;;
            -Wl,--out-implib,*) ;;
            "$qt_prefix"/*) kit_args+=("\"\$QTDIR\"${word#"$qt_prefix"}") ;;
            *.obj | *.res | *.a)
                if [ -f "$build/$word" ]; then
                    kit_name="${word//\//-}"
                    cp "$build/$word" "$kit/obj/$kit_name"
                    kit_args+=("obj/$kit_name")
                else
                    kit_args+=("$word")
                fi
                ;;
            *) kit_args+=("$word") ;;
        esac
    done
    echo "\"\$CXX\" ${kit_args[*]} -o $program"
}
{
    echo '#!/bin/sh'
    echo "# Links ferrowin.exe and ferrowin-cli.exe $version again from the object files in obj/ and the static Qt in \$QTDIR."
    echo 'set -e'
    echo ': "${QTDIR:?set QTDIR to the install folder of a static Qt built for MinGW-w64}"'
    echo "CXX=\"\${CXX:-$triple-g++-posix}\""
    echo 'cd "$(dirname "$0")"'
    relink_line ferrowin.exe
    relink_line ferrowin-cli.exe
} > "$kit/relink.sh"
chmod +x "$kit/relink.sh"
sed 's/$/\r/' "$root/data/windows/relink-README.txt" > "$kit/README.txt"

# Qt's source, exactly as built: Debian's source package, published beside the zip. It is
# downloaded once into the cache (apt-get skips files it already has whole) and copied from there,
# so that a fresh clone does not fetch its 46 MB again.
qt_source="$out/Ferrowin-$version-qt-source"
qt_source_cache="$cache/qt6-base-source-$qt_deb_version"
mkdir -p "$qt_source_cache"
(cd "$qt_source_cache" && apt-get source --download-only "qt6-base=$qt_deb_version" >/dev/null)
rm -rf "$qt_source"
cp -r "$qt_source_cache" "$qt_source"
patch_list="$(cd "$stage/LICENSES/Qt" && ls cve-* | sed 's/^/    /')"
option_list="$(printf '    %s\n' "${qt_options[@]}")"
awk -v version="$qt_version" -v deb="$qt_deb_version" -v patches="$patch_list" -v options="$option_list" '
    { gsub(/@QT_VERSION@/, version); gsub(/@QT_DEB_VERSION@/, deb) }
    /^@QT_PATCHES@$/ { print patches; next }
    /^@QT_OPTIONS@$/ { print options; next }
    { print }' "$root/data/windows/qt-SOURCE.txt.in" | sed 's/$/\r/' > "$stage/LICENSES/Qt/SOURCE.txt"

(cd "$out/package" && zip -q -X -r "$out/$name.zip" "$name")
echo "packed $out/$name.zip"
echo "Qt's source for it: $qt_source"
end_step

if [ $tests_failed -eq 1 ]; then
    echo "windows.sh: FAILED in step \"run the tests under Wine\": some tests failed (see above);" \
         "the zip was packed for inspection only." >&2
    exit 1
fi
exit 0
}
