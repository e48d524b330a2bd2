#!/usr/bin/env bash
# The Windows build, run by `scripts/zeb windows` once the packages it needs
# are installed:
#   scripts/windows.sh [build]  SDL2, libpng and googletest cross-built into a
#                               kept prefix, then build-win/zeb.exe,
#                               build-win/zeb-VERSION-windows-x64.zip and the
#                               checks that `ctest` in build-win runs under Wine
#                               (against the Linux program of
#                               $ZEB_LINUX_BUILD_DIR, default build)
#   scripts/windows.sh deps     only SDL2, libpng and googletest
#
# SDL2 and libpng come from Debian's own source packages (apt-get source),
# zlib from Debian's MinGW package, googletest from /usr/src/googletest. The
# prefix they are installed in is kept between runs under
# $ZEB_WINDOWS_DEPS_DIR (default build-win-deps), one per set of source
# versions, compiler version and toolchain file, so a run with nothing new
# builds only the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
win_build="${ZEB_WINDOWS_BUILD_DIR:-$root/build-win}"
deps="${ZEB_WINDOWS_DEPS_DIR:-$root/build-win-deps}"
linux_build="${ZEB_LINUX_BUILD_DIR:-$root/build}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triplet=x86_64-w64-mingw32
jobs=$(nproc)

say() { echo "zeb windows: $*"; }

# apt with a source list of our own: a deb-src line for each deb line of the
# machine's sources, used only when the machine has no deb-src of its own.
# Its lists live under $deps/apt and are refreshed once a week.
apt_options=()
setup_source_lists() {
    if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local apt="$deps/apt"
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    {
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            sed -E 's/^Types:.*/Types: deb-src/' "$f"
            echo
        done
    } >"$apt/parts/zeb-src.sources"
    sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        2>/dev/null >"$apt/parts/zeb-src.list" || true
    apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                 -o APT::Sandbox::User=root)
    if [ -z "$(find "$apt/lists" -maxdepth 1 -name '*Sources*' -mtime -7 2>/dev/null | head -1)" ]; then
        say "reading the source package lists"
        apt-get "${apt_options[@]}" update -qq >"$apt/update.log" 2>&1 ||
            { cat "$apt/update.log" >&2; exit 1; }
    fi
}

# The folder of the unpacked source of `package`: the newest version there
# is, or the next older one when the newest's files cannot be had.
fetch_source() {
    local package="$1" versions v dir
    versions=$(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p' |
               sort -u | sort -rV)
    [ -n "$versions" ] || { echo "zeb windows: no source package $package" >&2; exit 1; }
    mkdir -p "$deps/sources"
    for v in $versions; do
        dir="$deps/sources/${package}_$v"
        if [ -f "$dir/.unpacked" ]; then echo "$dir"; return 0; fi
        rm -rf "$dir.part" && mkdir -p "$dir.part"
        if (cd "$dir.part" && apt-get "${apt_options[@]}" source -qq "$package=$v") \
               >"$dir.part.log" 2>&1; then
            rm -rf "$dir"
            mv "$(find "$dir.part" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
            rm -rf "$dir.part" "$dir.part.log"
            touch "$dir/.unpacked"
            echo "$dir"
            return 0
        fi
        say "the source of $package $v cannot be had; trying an older one" >&2
        rm -rf "$dir.part"
    done
    echo "zeb windows: no version of $package's source could be fetched:" >&2
    cat "$deps/sources/${package}_"*.part.log >&2
    exit 1
}

# ccache, where there is one, keeps compiled files across builds and folders.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake_cross() {
    cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" \
        >/dev/null
}

# One library: configured, built and installed into the prefix.
build_dep() {
    local name="$1" source="$2"
    shift 2
    say "building $name"
    rm -rf "$deps/work/$name"
    cmake_cross -S "$source" -B "$deps/work/$name" -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$deps/work/$name" -j"$jobs" >"$deps/work/$name.log" 2>&1 ||
        { tail -n 40 "$deps/work/$name.log" >&2; exit 1; }
    cmake --install "$deps/work/$name" >>"$deps/work/$name.log" 2>&1
}

build_deps() {
    setup_source_lists
    local sdl png key
    sdl=$(fetch_source libsdl2)
    png=$(fetch_source libpng1.6)
    key=$( {
        basename "$sdl"; basename "$png"
        dpkg-query -W -f='${Package} ${Version}\n' googletest libz-mingw-w64-dev \
            mingw-w64-x86-64-dev "g++-mingw-w64-x86-64-posix"
        "$triplet-g++-posix" --version | head -1
        sha256sum <"$toolchain"
    } | sha256sum | cut -c1-16)
    prefix="$deps/prefix-$key"
    [ -f "$prefix/.complete" ] && return 0
    say "building SDL2, libpng and googletest for Windows into $prefix"
    rm -rf "$prefix" "$deps/work"
    build_dep sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF
    build_dep libpng "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_LIBRARY="/usr/$triplet/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triplet/include"
    build_dep googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
    # Their licences, for the zip.
    mkdir -p "$prefix/share/licenses"
    cp "$sdl/debian/copyright" "$prefix/share/licenses/SDL2.txt"
    cp "$png/debian/copyright" "$prefix/share/licenses/libpng.txt"
    rm -rf "$deps/work"
    touch "$prefix/.complete"
    # Prefixes of other versions are of no more use.
    find "$deps" -maxdepth 1 -name 'prefix-*' ! -path "$prefix" -exec rm -rf {} +
}

build_game() {
    say "building zeb.exe"
    # The icon maker the build runs: the Linux build's when it was just made
    # from the same sources (scripts/zeb test), else built natively here.
    local make_icon=""
    if [ -n "${ZEB_LINUX_BUILD_DIR:-}" ] && [ -x "$linux_build/zeb_make_icon" ]; then
        make_icon="$linux_build/zeb_make_icon"
    fi
    cmake_cross -S "$root" -B "$win_build" -DZEB_WINDOWS_PREFIX="$prefix" \
        -DZEB_LINUX_BINARY="$linux_build/zeb" -DZEB_HOST_MAKE_ICON="$make_icon" \
        -DZEB_BUILD_BENCHMARKS=OFF
    cmake --build "$win_build" -j"$jobs"
    say "built $win_build/zeb.exe and $(cd "$win_build" && ls zeb-*-windows-x64.zip)"
}

cmd="${1:-build}"
case "$cmd" in
    deps) build_deps ;;
    build) build_deps; build_game ;;
    *) echo "usage: scripts/windows.sh [build|deps]" >&2; exit 2 ;;
esac
