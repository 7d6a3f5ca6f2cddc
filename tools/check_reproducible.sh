#!/usr/bin/env bash
# Builds the Debian package, the browser page with its zip and the Windows zip twice, from two clones of the
# last commit in folders of different depths, as the README builds them, and compares what they
# make byte for byte. Names every file that differs, and the members of a package or zip that do.
#
#   tools/check_reproducible.sh
#
# Both builds take their time stamp from the last commit, as a fresh clone's do. The first clone
# is given the SDL for Windows kept in build-windows/ (built in this folder, at a third depth)
# where there is one; the second always builds its own, so that SDL's build folder is one that
# neither of the others had.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
unset SOURCE_DATE_EPOCH

work=$(mktemp -d "${TMPDIR:-/tmp}/korvela-reproducible.XXXXXX")
clones=("$work/a" "$work/one/level/deeper/b")
started=$(date +%s)
kept=false
finish() {
  if $kept; then echo "check_reproducible: the builds are kept in $work" >&2; else rm -rf "$work"; fi
}
trap finish EXIT

# Both clones check out the same commit, even where another is made while they build.
commit=$(git -C "$root" rev-parse HEAD)
if [[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]]; then
  echo "check_reproducible: checks the last commit; the changes not committed are not in it"
fi

# run LOG COMMAND...: runs a build step with its output in LOG, shown in part if it fails.
run() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "check_reproducible: failed: $*" >&2
    kept=true
    exit 1
  fi
}

build_clone() {
  local clone=$1 name
  name=$(basename "$clone")
  local step_started=$SECONDS
  mkdir -p "$(dirname "$clone")"
  run "$work/$name-clone.log" git clone -q --no-hardlinks --no-checkout "$root" "$clone"
  run "$work/$name-clone.log" git -C "$clone" checkout -q --detach "$commit"
  # The package, as the README makes it.
  run "$work/$name-deb.log" cmake -S "$clone" -B "$clone/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DKORVELA_TESTS=OFF -DKORVELA_BENCH=OFF
  run "$work/$name-deb.log" cmake --build "$clone/build"
  run "$work/$name-cpack.log" cpack -G DEB --config "$clone/build/CPackConfig.cmake" -B "$clone/build"
  run "$work/$name-web.log" "$clone/tools/build_web.sh"
  if [[ $clone == "${clones[0]}" ]]; then
    local kept_sdl
    for kept_sdl in "$root"/build-windows/sdl2-*/; do
      [[ -f $kept_sdl/lib/cmake/SDL2/SDL2Config.cmake ]] || continue
      mkdir -p "$clone/build-windows"
      cp -a "${kept_sdl%/}" "$clone/build-windows/"
    done
  fi
  run "$work/$name-windows.log" "$clone/tools/build_windows.sh"
  echo "check_reproducible: built $clone in $((SECONDS - step_started)) s"
}

for clone in "${clones[@]}"; do build_clone "$clone"; done

# explain_deb A B / explain_zip A B: the members that differ, and the listings' differences
# (names, modes, owners, times).
explain_deb() {
  local side
  for side in a b; do
    mkdir -p "$work/explain/$side"
    dpkg-deb -R "${!side}" "$work/explain/$side/root"
    dpkg-deb --fsys-tarfile "${!side}" | tar -tv --full-time >"$work/explain/$side/listing"
  done
  diff "$work/explain/a/listing" "$work/explain/b/listing" || true
  diff -rq "$work/explain/a/root" "$work/explain/b/root" || true
}
explain_zip() {
  local side
  for side in a b; do
    mkdir -p "$work/explain/$side"
    unzip -q "${!side}" -d "$work/explain/$side/root"
    unzip -Z -v "${!side}" | tail -n +2 >"$work/explain/$side/listing"
  done
  diff "$work/explain/a/listing" "$work/explain/b/listing" || true
  diff -rq "$work/explain/a/root" "$work/explain/b/root" || true
}

version=$("$root/tools/project_version.sh")
deb=$(cd "${clones[0]}/build" && ls korvela_*.deb)
# The page's program is named by its content: the same names in both, or it differs.
program=$(cd "${clones[0]}" && ls build-web/site/index.*.js build-web/site/index.*.wasm)
# shellcheck disable=SC2206  # the two names hold no spaces
files=("build/$deb" build-web/site/index.html $program build-web/site/THIRD-PARTY-NOTICES
  build-web/site/THIRD-PARTY-NOTICES.html build-web/site/sw.js build-web/site/manifest.webmanifest
  build-web/site/icon-192.png build-web/site/icon-512.png "build-web/korvela-$version-web.zip"
  build-windows/korvela.exe "build-windows/korvela-$version-windows.zip")
differing=0
for file in "${files[@]}"; do
  a=${clones[0]}/$file b=${clones[1]}/$file
  [[ -f $a && -f $b ]] || { echo "check_reproducible: $file was not made" >&2; kept=true; exit 1; }
  if cmp -s "$a" "$b"; then
    echo "check_reproducible: $file is the same in both ($(stat -c %s "$a") bytes)"
    continue
  fi
  differing=$((differing + 1))
  echo "check_reproducible: $file DIFFERS: $(cmp -l "$a" "$b" | wc -l) bytes, the first at" \
    "$(cmp "$a" "$b" | sed -n 's/.*byte \([0-9]*\).*/\1/p')" >&2
  rm -rf "$work/explain"
  case $file in
    *.deb) explain_deb >&2 ;;
    *.zip) explain_zip >&2 ;;
  esac
done
echo "check_reproducible: two builds from clones in different folders in $(($(date +%s) - started)) s"
if ((differing)); then
  kept=true
  echo "check_reproducible: $differing of ${#files[@]} files differ" >&2
  exit 1
fi
echo "check_reproducible: all ${#files[@]} files are byte for byte the same"
