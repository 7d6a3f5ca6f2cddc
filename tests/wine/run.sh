#!/usr/bin/env bash
# The checks of the Windows program (korvela.exe) under wine, each in a private X server of the
# end-to-end harness: run.sh CHECK runs one of them. The wine prefix is given (WINEPREFIX) and
# made ready once by tools/test_windows.sh; every check ends what wine runs in it, before and
# after. Exit 0 passes, 77 means no X server can run here, 1 fails.

# shellcheck source-path=SCRIPTDIR
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?a wine prefix made ready with wineboot}"
export KORVELA_LAUNCHER=wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes a second or more to start a program, and with no window manager it waits 2 s at the
# end for one to withdraw the window.
export E2E_START_WITHIN_S=${E2E_START_WITHIN_S:-20} E2E_END_GRACE_MS=${E2E_END_GRACE_MS:-4000}
# Its events can take up to a second to arrive: a picture is looked for over about two seconds.
export E2E_PICTURE_ROUNDS=${E2E_PICTURE_ROUNDS:-4}
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/checks_window.sh
source "$here/../e2e/checks_window.sh"
# shellcheck source=../e2e/checks_play.sh
source "$here/../e2e/checks_play.sh"
# shellcheck source=../e2e/checks_options.sh
source "$here/../e2e/checks_options.sh"
# shellcheck source=../e2e/checks_pacing.sh
source "$here/../e2e/checks_pacing.sh"
# shellcheck source=../e2e/checks_place.sh
source "$here/../e2e/checks_place.sh"
# shellcheck source=checks_wine.sh
source "$here/checks_wine.sh"

# A wine server left from a run before would still talk to that run's display.
wineserver -k 2>/dev/null
# The checks share the prefix, and with it the folder where the game keeps the explorer's place
# (%APPDATA%\korvela\): each begins with no place kept, as on Linux, where each has a home of its
# own.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/korvela
cleanup_hooks+=(end_wine)

check=${1:?which check}
declare -F "check_$check" >/dev/null || fail "no check called $check"
check_started=$(now_ms)
"check_$check"
note "$check passed in $(($(now_ms) - check_started)) ms"
