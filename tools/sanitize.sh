#!/usr/bin/env bash
# Builds the game and runs the whole test suite twice more: under AddressSanitizer with
# UndefinedBehaviorSanitizer, and under ThreadSanitizer. Any report stops the run and fails it.
#
#   tools/sanitize.sh [address|thread]     (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/jobs.sh
. "$root/tools/jobs.sh"
runs=("${@:-address thread}")
read -r -a runs <<<"${runs[*]}"

# clang brings the sanitizer runtimes for both builds (libclang-rt).
export CC=clang CXX=clang++
# LeakSanitizer follows the blocks of dynamic TLS through __tls_get_addr. The game controllers start
# after the window's first picture, once Mesa's libraries hold the static TLS: a block of TLS made
# for the main thread after that has a range LeakSanitizer reads wrong, and its scan at the exit
# dies on it ("Tracer caught signal 11") now and then. Not following those blocks leaves them out
# of the roots, which could only report more, never hide a leak; the game has no dynamic TLS.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:exitcode=66:intercept_tls_get_addr=0
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=66
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp"

for run in "${runs[@]}"; do
  case "$run" in
    address) sanitize=address,undefined build="$root/build-asan" ;;
    thread) sanitize=thread build="$root/build-tsan" ;;
    *) echo "sanitize: unknown run '$run' (address or thread)" >&2; exit 2 ;;
  esac
  echo "sanitize: building with -fsanitize=$sanitize in $build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVELA_SANITIZE="$sanitize" >/dev/null
  cmake --build "$build"
  preload=()
  if [[ $run == address ]]; then
    # SDL unloads its X and EGL libraries at exit; keeping them loaded keeps LeakSanitizer from
    # reporting their memory as leaks of an unknown module.
    preload=(env "LD_PRELOAD=$build/lib/libkorvela_keep_loaded_libraries.so")
  fi
  "${preload[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 \
    -E '^e2e\.'
  # The end-to-end checks start the sanitized program under Xvfb as well. It runs slower here and
  # the checks time what the window shows, so fewer of them run side by side. A game slowed this
  # much, beside the other checks, now and then shows one partly drawn pass in most of a round's
  # screenshots (once the top row of the player's marker under the edge of the cell above it):
  # a picture is looked for in a second round of screenshots before it counts as wrong.
  E2E_PICTURE_ROUNDS=${E2E_PICTURE_ROUNDS:-2} "${preload[@]}" ctest --test-dir "$build" \
    --output-on-failure -j "$window_jobs" --timeout 300 -R '^e2e\.'

done
echo "sanitize: no reports"
