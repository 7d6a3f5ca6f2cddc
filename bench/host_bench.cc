// The map pass on the window's own host, unpaced and paced, against the same pass on a host that
// only draws: the checkpoints of the paced host must not slow a pass that runs.
//
// Paced, a key is left waiting in the buffer (the map pass takes none), so the game never rests
// and every look at the clock is paid in full. No window is opened: the host needs none to run.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "game/map_pass.h"
#include "machine/drawing_host.h"
#include "platform/sdl/sdl_host.h"
#include "support/keys.h"
#include "world/cell_geometry.h"

namespace korvela::bench {
namespace {

template <typename HostType>
void MapPass(benchmark::State& state, HostType& host) {
  ScreenServices services(host);
  Game game(services);
  StartUp(game);
  game.state.PlayerCell = kStartCell;
  game.state.ViewOffsetX = ViewOffsetsFor(kStartCell).x;
  game.state.ViewOffsetY = ViewOffsetsFor(kStartCell).y;
  DrawMapPass(game);
  for (auto _ : state) {
    DrawMapPass(game);
    benchmark::ClobberMemory();
  }
}

void BM_PassOnDrawingHost(benchmark::State& state) {
  DrawingOnlyHost host;
  MapPass(state, host);
}

void BM_PassOnWindowHostUnpaced(benchmark::State& state) {
  SdlHost host(Pacing::kUnpaced);
  MapPass(state, host);
}

void BM_PassOnWindowHostPacedRunning(benchmark::State& state) {
  SdlHost host(Pacing::kPaced);
  host.Keys().Press(kSpaceKey);
  // The copies are never due: the pass is timed without handing any over.
  host.schedule().Publish(PaceNow() + std::chrono::hours(1), true);
  MapPass(state, host);
}

constexpr int kRepetitions = 15;

#define KORVELA_BENCH(fn)          \
  BENCHMARK(fn)                    \
      ->Repetitions(kRepetitions)  \
      ->ReportAggregatesOnly(true) \
      ->Unit(benchmark::kMicrosecond)

KORVELA_BENCH(BM_PassOnDrawingHost);
KORVELA_BENCH(BM_PassOnWindowHostUnpaced);
KORVELA_BENCH(BM_PassOnWindowHostPacedRunning);

}  // namespace
}  // namespace korvela::bench

BENCHMARK_MAIN();
