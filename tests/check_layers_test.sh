#!/usr/bin/env bash
# The layering check passes on the repository's own sources, and fails on copies that break the
# order, naming the include's file and line: the picture including the game, and the game
# including a host's pacing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/tools/check_layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/korvela-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$check" "$root" >/dev/null || { echo "FAIL: the check fails on the repository itself" >&2; exit 1; }

# Adds `#include "HEADER"` after the last include of FILE (relative to src/) in a fresh copy of
# the sources, and expects the check to fail naming that line.
expect_named() {
  local file=$1 header=$2 copy=$work/case
  rm -rf "$copy"
  mkdir -p "$copy"
  cp -r "$root/src" "$copy/src"
  local path=$copy/src/$file line
  line=$(($(grep -n '^#include' "$path" | tail -n 1 | cut -d: -f1) + 1))
  sed -i "${line}i #include \"$header\"" "$path"
  if "$check" "$copy" 2>"$work/out"; then
    echo "FAIL: the check passes src/$file including $header" >&2
    exit 1
  fi
  grep -q "^src/$file:$line: includes $header" "$work/out" || {
    echo "FAIL: the check did not name src/$file:$line; it said:" >&2
    cat "$work/out" >&2
    exit 1
  }
  echo "ok: the check names src/$file:$line including $header"
}

expect_named machine/picture.cc game/game.h
expect_named game/exploration.cc hosting/pacing.h
expect_named view/tile_art.cc hosting/scripted_host.h
expect_named hosting/pacing.cc platform/sdl/sdl_host.h
