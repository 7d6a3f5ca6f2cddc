#!/usr/bin/env bash
# The end-to-end checks of the real program in its window: run.sh CHECK runs one of them.
# Each starts its own X server; exit 0 passes, 77 means no X server can run here, 1 fails.

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=checks_window.sh
source "$here/checks_window.sh"
# shellcheck source=checks_play.sh
source "$here/checks_play.sh"
# shellcheck source=checks_pacing.sh
source "$here/checks_pacing.sh"
# shellcheck source=checks_options.sh
source "$here/checks_options.sh"
# shellcheck source=checks_outside.sh
source "$here/checks_outside.sh"
# shellcheck source=checks_place.sh
source "$here/checks_place.sh"
# shellcheck source=checks_pictures.sh
source "$here/checks_pictures.sh"
# shellcheck source=checks_settings.sh
source "$here/checks_settings.sh"

check=${1:?which check}
declare -F "check_$check" >/dev/null || fail "no check called $check"
check_began=$(now_ms)
"check_$check"
note "$check passed in $(($(now_ms) - check_began)) ms"
