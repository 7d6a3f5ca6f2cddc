#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows: build-windows/korvela.exe, one program that needs only
# Windows' own DLLs, and a zip of it with the README, the licence and the notices. Installs what
# it needs (mingw-w64, SDL2's Debian source), builds SDL2 for Windows once and keeps it in the
# build folder under its version.
#
#   tools/build_windows.sh [BUILD_FOLDER]      (default: build-windows in the project's folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# The program's header and the zip carry the time of the last commit, not of this build.
SOURCE_DATE_EPOCH=$("$root/tools/source_date_epoch.sh")
export SOURCE_DATE_EPOCH

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

# The build machine's compiler (for the icon tool, which runs here) and SDL (whose version the
# Windows build takes), the 64-bit mingw-w64 cross compilers (the posix ones, whose C++ library
# has threads; the rest of mingw-w64 is not needed), dpkg-source for unpacking SDL's source, and
# zip for the zip.
"$root/tools/install_packages.sh" g++ cmake ninja-build pkg-config libsdl2-dev dpkg-dev \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev zip

# The Windows SDL is the same version as the Linux build's.
sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
sdl_prefix="$build/sdl2-$sdl_version"
# SDL is built with the game's own flags (cmake/hardening.cmake): a kept SDL built with others is
# built again.
sdl_recipe=$(cat "$toolchain" "$root/cmake/hardening.cmake" | sha256sum | cut -c 1-16)

# A deb-src entry for each Debian archive the machine already takes packages from, so that
# apt-get source finds SDL's source there. Prints whether the entry file changed.
add_source_entries() {
  local entry=/etc/apt/sources.list.d/korvela-deb-src.sources
  local wanted
  wanted=$(
    shopt -s nullglob
    # deb822 files: every stanza of type deb becomes one of type deb-src for component main.
    for file in /etc/apt/sources.list.d/*.sources; do
      [[ $file == "$entry" ]] && continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          types = ""; uris = ""; suites = ""; signed = ""
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^Types:/) types = $i
            else if ($i ~ /^URIs:/) uris = $i
            else if ($i ~ /^Suites:/) suites = $i
            else if ($i ~ /^Signed-By:/) signed = $i
            else if ($i ~ /^Enabled: *no/) types = ""
          }
          if (types ~ /[: ]deb( |$)/ && uris ~ /debian/ && suites != "") {
            print "Types: deb-src"; print uris; print suites; print "Components: main"
            if (signed != "") print signed
            print ""
          }
        }' "$file"
    done
    # One-line sources: the same archives as deb-src lines.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f $file ]] || continue
      awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$file"
    done
  )
  [[ -n $wanted ]] || { echo "build_windows: no Debian archive in apt's sources" >&2; exit 1; }
  if [[ -f $entry && $(cat "$entry") == "$wanted" ]]; then
    echo unchanged
    return
  fi
  echo "build_windows: adding $entry" >&2
  printf '%s\n' "$wanted" | "${sudo_cmd[@]}" tee "$entry" >/dev/null
  echo changed
}

# SDL2 for Windows, static only, from Debian's source of the same version.
build_sdl() {
  local work="$build/sdl2-source"
  rm -rf "$work"
  mkdir -p "$work"
  if [[ $(add_source_entries) == changed ]]; then "${sudo_cmd[@]}" apt-get update -qq; fi
  (cd "$work" && apt-get source -qq "libsdl2=$sdl_version" >/dev/null 2>"$work/apt.log") || {
    # The lists may predate the entry: fetch them once and try again.
    "${sudo_cmd[@]}" apt-get update -qq
    (cd "$work" && apt-get source -qq "libsdl2=$sdl_version" >/dev/null 2>"$work/apt.log")
  } || { cat "$work/apt.log" >&2; exit 1; }
  local source
  source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
  [[ -n $source ]] || { echo "build_windows: apt-get source unpacked nothing" >&2; exit 1; }
  echo "build_windows: cross-building SDL2 $sdl_version (once, kept in $sdl_prefix)"
  cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl_prefix.partial" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/cmake/hardening.cmake" >"$work/configure.log" ||
    { tail -n 30 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" >"$work/build.log" || { tail -n 30 "$work/build.log" >&2; exit 1; }
  rm -rf "$sdl_prefix.partial"
  cmake --install "$work/build" >/dev/null
  echo "$sdl_recipe" >"$sdl_prefix.partial/korvela-recipe"
  # Only a complete installation counts as the cache.
  rm -rf "$sdl_prefix"
  mv "$sdl_prefix.partial" "$sdl_prefix"
  rm -rf "$work"
}

mkdir -p "$build"
[[ -f $sdl_prefix/lib/cmake/SDL2/SDL2Config.cmake &&
  $(cat "$sdl_prefix/korvela-recipe" 2>/dev/null) == "$sdl_recipe" ]] || build_sdl

# The icon tool draws the castle on this machine, for the Windows program's icon resource.
cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORVELA_WINDOW=OFF -DKORVELA_TESTS=OFF -DKORVELA_BENCH=OFF >/dev/null
cmake --build "$build/host" --target korvela_make_icon >/dev/null

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DKORVELA_TESTS=OFF -DKORVELA_BENCH=OFF \
  -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" \
  -DKORVELA_ICON_TOOL="$build/host/bin/korvela_make_icon" >/dev/null
cmake --build "$build"
version=$(sed -nE 's/^CMAKE_PROJECT_VERSION:STATIC=(.*)/\1/p' "$build/CMakeCache.txt")
echo "build_windows: made $build/korvela.exe and $build/korvela-$version-windows.zip"
