#!/bin/sh
# Prints the time stamp that everything built from this source carries (the package's files, the
# Windows program's header, the zip's entries): SOURCE_DATE_EPOCH where it is set, otherwise the
# time of the last commit, and where the source is no git clone the first release's date.
set -eu
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
  exit 0
fi
root=$(cd "$(dirname "$0")/.." && pwd -P)
# Only the project's own history counts, not that of a repository the source happens to lie in.
if top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) &&
  [ "$(cd "$top" && pwd -P)" = "$root" ] &&
  stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null) && [ -n "$stamp" ]; then
  echo "$stamp"
else
  # 23 December 2026, 17:00 UTC: the first entry of packaging/changelog.
  echo 1798045200
fi
