#!/usr/bin/env bash
# The layering check passes on the repository's own sources, and fails on a copy where the
# picture includes the game, naming that include's file and line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/tools/check_layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/korvela-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$check" "$root" >/dev/null || { echo "FAIL: the check fails on the repository itself" >&2; exit 1; }

cp -r "$root/src" "$work/src"
picture=$work/src/screen/picture.cc
line=$(($(grep -n '^#include' "$picture" | tail -n 1 | cut -d: -f1) + 1))
sed -i "${line}i #include \"game/game.h\"" "$picture"
if "$check" "$work" 2>"$work/out"; then
  echo "FAIL: the check passes a picture that includes the game" >&2
  exit 1
fi
grep -q "^src/screen/picture.cc:$line: includes game/game.h" "$work/out" || {
  echo "FAIL: the check did not name src/screen/picture.cc:$line; it said:" >&2
  cat "$work/out" >&2
  exit 1
}
echo "ok: the check names src/screen/picture.cc:$line"
