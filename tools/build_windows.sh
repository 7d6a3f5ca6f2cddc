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

# The old way of finding SDL's source put an entry of ours into the machine's apt sources: it is
# taken out again, and nothing else outside the build folder is touched.
old_entry=/etc/apt/sources.list.d/korvela-deb-src.sources
if [[ -f $old_entry ]]; then
  echo "build_windows: removing $old_entry, left by an earlier build" >&2
  "${sudo_cmd[@]}" rm -f "$old_entry"
fi

# Writes to stdout a deb-src entry for each Debian archive the machine already takes packages
# from, so that a private apt finds SDL's source there.
source_entries() (
  shopt -s nullglob
  # deb822 files: every stanza of type deb or deb-src becomes one of type deb-src for main.
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ $file == "$old_entry" ]] && continue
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
        if (types ~ /[: ]deb(-src)?( |$)/ && uris ~ /debian/ && suites != "") {
          print "Types: deb-src"; print uris; print suites; print "Components: main"
          if (signed != "") print signed
          print ""
        }
      }' "$file"
  done
  # One-line sources: the same archives as deb-src lines.
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk '($1 == "deb" || $1 == "deb-src") && /debian/ { $1 = "deb-src"; print }' "$file"
  done
)

# SDL2 for Windows, static only, from Debian's source of the same version. apt runs with a
# sources list, lists and caches of its own in the work folder: the machine's apt configuration,
# its package lists and its caches stay as they are, and no root is needed for the fetch.
build_sdl() {
  local work="$build/sdl2-source"
  local private="$work/apt"
  rm -rf "$work"
  mkdir -p "$private/sources" "$private/lists/partial" "$private/cache/archives/partial"
  local entries
  entries=$(source_entries)
  [[ -n $entries ]] || { echo "build_windows: no Debian archive in apt's sources" >&2; exit 1; }
  printf '%s\n' "$entries" >"$private/sources/debian-src.sources"
  local apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$private/sources"
    -o "Dir::State::Lists=$private/lists" -o "Dir::Cache=$private/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
  apt-get "${apt_options[@]}" update -qq >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; exit 1; }
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "libsdl2=$sdl_version" \
    >>"$work/apt.log" 2>&1) || { cat "$work/apt.log" >&2; exit 1; }
  local dsc
  dsc=$(find "$work" -mindepth 1 -maxdepth 1 -name 'libsdl2_*.dsc' | head -n 1)
  [[ -n $dsc ]] || { echo "build_windows: apt-get source fetched no libsdl2 .dsc" >&2; exit 1; }
  (cd "$work" && dpkg-source -x "$dsc" >>"$work/apt.log" 2>&1) ||
    { cat "$work/apt.log" >&2; exit 1; }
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
version=$("$root/tools/project_version.sh")
echo "build_windows: made $build/korvela.exe and $build/korvela-$version-windows.zip"
