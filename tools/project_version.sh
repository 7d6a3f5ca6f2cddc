#!/bin/sh
# Prints the project's version, "X.Y" or "X.Y.Z", as the top CMakeLists.txt declares it: the one
# place every script reads it from (the Windows zip's name, the reproducibility check's files).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -nE 's/^project\(korvela VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "project_version: no version in $root/CMakeLists.txt" >&2
  exit 1
fi
echo "$version"
