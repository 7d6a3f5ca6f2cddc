#!/usr/bin/env bash
# Checks that the program's includes point one way, down the order of its folders, reading the
# sources alone (no build needed). Prints every include that breaks the order, as FILE:LINE, and
# exits 1 if there is any.
#
#   tools/check_layers.sh [SOURCE_ROOT]      (default: the repository this script is in)
#
# The order, top to bottom: the entries in src/ itself; the command line (app) and the game; the
# artwork (view); then the world and the machine the game calls at the bottom. Beside the game,
# what every host shares (hosting) stands on the machine alone, and the platforms (platform/sdl,
# platform/web, platform/windows, platform/posix) on hosting and the machine; the command line
# takes from hosting the one way every text from outside is written. So the game and the
# artwork see only the machine, never a host. Nothing in src/ includes the tools, benchmarks or tests; only
# platform/sdl includes SDL, and only platform/web emscripten.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
src=$root/src
[[ -d $src ]] || { echo "check_layers: no src folder in $root" >&2; exit 2; }

# What each folder may include, besides itself. "." is src/ itself: the program's entries.
declare -A may_include=(
  [.]="app game view world machine hosting platform/sdl platform/web platform/windows platform/posix"
  [app]="hosting"
  [game]="view world machine"
  [view]="world machine"
  [world]=""
  [machine]=""
  [hosting]="machine"
  [platform/sdl]="hosting machine"
  [platform/web]="hosting machine"
  [platform/windows]=""
  [platform/posix]=""
)

# An include line: its quote or angle bracket, and the path between them.
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'

problems=0
report() {
  echo "$1: $2" >&2
  problems=$((problems + 1))
}

while IFS= read -r -d '' file; do
  relative=${file#"$src/"}
  folder=$(dirname "$relative")
  if [[ -z ${may_include[$folder]+set} ]]; then
    report "src/$relative" "the folder $folder has no place in the order of the folders"
    continue
  fi
  allowed=" $folder ${may_include[$folder]} "
  while IFS= read -r match; do
    line=${match%%:*}
    text=${match#*:}
    if [[ $text =~ $include_line ]]; then
      quote=${BASH_REMATCH[1]}
      target=${BASH_REMATCH[2]}
    else
      continue
    fi
    where="src/$relative:$line"
    case $target in
      SDL*.h | SDL2/*)
        [[ $folder == platform/sdl ]] || report "$where" "includes $target: only src/platform/sdl uses SDL"
        continue
        ;;
      emscripten.h | emscripten/*)
        [[ $folder == platform/web ]] || report "$where" "includes $target: only src/platform/web uses emscripten"
        continue
        ;;
    esac
    [[ $quote == '"' ]] || continue
    case $target in
      tools/* | bench/* | tests/*)
        report "$where" "includes $target: the program never includes the ${target%%/*} folder"
        continue
        ;;
    esac
    # A name with no folder is a file beside the includer.
    [[ $target == */* ]] || continue
    target_folder=$(dirname "$target")
    if [[ $allowed != *" $target_folder "* ]]; then
      report "$where" "includes $target: $folder must not depend on $target_folder"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.cc' -o -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

# Not even a mention of SDL outside the window's folder: the rest builds wherever C++ does.
while IFS= read -r match; do
  report "${match%%:*}:$(cut -d: -f2 <<<"$match")" "names SDL outside src/platform/sdl"
done < <(cd "$root" && grep -rn SDL src --exclude-dir=sdl || true)

if ((problems > 0)); then
  echo "check_layers: $problems include(s) against the order of the folders" >&2
  exit 1
fi
echo "check_layers: every include in src/ points down the order"
