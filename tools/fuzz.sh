#!/usr/bin/env bash
# Builds the game's libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer,
# the whole game instrumented for coverage) and runs it for a bounded time; any finding fails.
#
#   tools/fuzz.sh [SECONDS]     (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVELA_SANITIZE=address,undefined,fuzzer-no-link -DKORVELA_FUZZ=ON \
  -DKORVELA_WINDOW=OFF -DKORVELA_BENCH=OFF >/dev/null
cmake --build "$build" --target korvela_fuzz

# The corpus grows in the build directory between runs; findings land there too.
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-findings"
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/bin/korvela_fuzz" -max_total_time="$seconds" -max_len=512 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"
echo "fuzz: no findings in ${seconds}s"
