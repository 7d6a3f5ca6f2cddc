# The window measurements' programs, from build-bench (or KORVELA_BUILD), on the end-to-end
# checks' harness: sourced by bench/window_figures.sh and bench/soak.sh.
# shellcheck shell=bash
bench=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KORVELA_BUILD_DIR=${KORVELA_BUILD:-$bench/../build-bench}
# shellcheck source=../tests/e2e/lib.sh
source "$bench/../tests/e2e/lib.sh"
korvela=$KORVELA
bare=$KORVELA_BUILD_DIR/bin/korvela_bare_window
view_match=$KORVELA_BUILD_DIR/bin/korvela_view_match
first_frame=$KORVELA_BUILD_DIR/bin/korvela_first_frame
