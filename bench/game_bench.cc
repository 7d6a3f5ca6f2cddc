// The game's hot paths measured against one full-screen clear of the same picture, with targets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/map_pass.h"
#include "hosting/picture_scaler.h"
#include "hosting/pixel_conversion.h"
#include "machine/drawing_host.h"
#include "world/cell_geometry.h"

namespace korvela::bench {
namespace {

// A game after start-up on a host that never closes.
struct BenchGame {
  DrawingOnlyHost host;
  ScreenServices services{host};
  Game game{services};

  BenchGame() { StartUp(game); }

  // Puts the player on a cell with the view offsets that movement keeps.
  void PlaceAt(int cell) {
    game.state.PlayerCell = cell;
    game.state.ViewOffsetX = ViewOffsetsFor(cell).x;
    game.state.ViewOffsetY = ViewOffsetsFor(cell).y;
  }
};

bool Enterable(const WorldMap& world, int cell) {
  const TerrainCode code = world[cell];
  return code != TerrainCode::Water && code != TerrainCode::Mountain &&
         code != TerrainCode::HorizontalWall && code != TerrainCode::VerticalWall;
}

// The yardstick: one clear of the whole 640 x 480 picture. The colour alternates so that no
// clear can be skipped as changing nothing, and the compiler must keep every store.
void BM_ScreenClear(benchmark::State& state) {
  BenchGame bench;
  int color = 0;
  for (auto _ : state) {
    bench.services.SetColor(15, color);
    bench.services.ClearScreen();
    color ^= 1;
    benchmark::DoNotOptimize(bench.services.picture().pixels().data());
    benchmark::ClobberMemory();
  }
}

// The pass at the start cell, over a picture that already shows the view.
void BM_StartPass(benchmark::State& state) {
  BenchGame bench;
  bench.PlaceAt(kStartCell);
  DrawMapPass(bench.game);
  for (auto _ : state) {
    DrawMapPass(bench.game);
    benchmark::ClobberMemory();
  }
}

// The longest pass: with the player in row 61 it visits all 5978 cells.
void BM_WorstPass(benchmark::State& state) {
  BenchGame bench;
  bench.PlaceAt(CellIndex(61, 10));
  if (!Enterable(bench.game.world, bench.game.state.PlayerCell)) {
    state.SkipWithError("row 61, column 10 cannot be entered on this map");
    return;
  }
  DrawMapPass(bench.game);
  for (auto _ : state) {
    DrawMapPass(bench.game);
    benchmark::ClobberMemory();
  }
}

// A whole exploration pass in which the step really happens: Right and Left in turn along two
// neighbouring cells that can both be entered, east of the start.
void BM_ExplorationPassWithStep(benchmark::State& state) {
  BenchGame bench;
  int cell = 1799;
  while (!(Enterable(bench.game.world, cell) && Enterable(bench.game.world, cell + 1))) ++cell;
  bench.PlaceAt(cell);
  ExplorationPass(bench.game);
  bool right = true;
  int steps = 0;
  for (auto _ : state) {
    const int before = bench.game.state.PlayerCell;
    bench.host.Keys().Press(right ? kRightKey : kLeftKey);
    ExplorationPass(bench.game);
    steps += bench.game.state.PlayerCell != before;
    right = !right;
    benchmark::ClobberMemory();
  }
  if (steps != state.iterations()) state.SkipWithError("a pass did not step");
}

// The window's conversion of one frame of palette indices into 32-bit pixels.
void BM_ConvertToArgb(benchmark::State& state) {
  BenchGame bench;
  bench.PlaceAt(kStartCell);
  DrawMapPass(bench.game);
  std::vector<uint32_t> argb(kPixelCount);
  for (auto _ : state) {
    ConvertPixels(bench.services.picture().pixels(), argb.data(), PixelOrder::kArgb8888);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
}

// The copy of the view at the start as the window's 32-bit pixels, and a scaler for the sharp
// picture of a 1920 x 1080 screen: 1440 x 1080, grown from 3 x.
struct ScaledView {
  BenchGame bench;
  std::vector<uint32_t> copy = std::vector<uint32_t>(kPixelCount);
  PictureScaler scaler;
  std::vector<uint32_t> target = std::vector<uint32_t>(1440 * 1080);

  ScaledView() {
    bench.PlaceAt(kStartCell);
    DrawMapPass(bench.game);
    ConvertPixels(bench.services.picture().pixels(), copy.data(), PixelOrder::kArgb8888);
    scaler.SetSize(1440, 1080);
  }
  void Scale(int first, int last) {
    scaler.ScaleRows(copy.data(), first, last, target.data() + first * 1440, 1440);
  }
};

// The whole picture scaled, as after a change of size.
void BM_ScaleWhole(benchmark::State& state) {
  ScaledView view;
  for (auto _ : state) {
    view.Scale(0, 1079);
    benchmark::DoNotOptimize(view.target.data());
    benchmark::ClobberMemory();
  }
}

// What a copy of a standing view most often brings: one readout's text row of 16 picture rows,
// and the target rows they reach.
void BM_ScaleReadoutBand(benchmark::State& state) {
  ScaledView view;
  RowSet readout;
  readout.Add(0, 15);
  for (auto _ : state) {
    view.scaler.ForEachBand(readout, [&](int first, int last) { view.Scale(first, last); });
    benchmark::DoNotOptimize(view.target.data());
    benchmark::ClobberMemory();
  }
}

// One pass of the title menu with no key waiting: it redraws the whole menu.
void BM_TitleMenuPass(benchmark::State& state) {
  BenchGame bench;
  bench.game.state.MenuSelection = 1;
  TitleMenuPass(bench.game);
  for (auto _ : state) {
    if (TitleMenuPass(bench.game)) state.SkipWithError("the menu pass left the menu");
    benchmark::ClobberMemory();
  }
}

constexpr int kRepetitions = 15;

#define KORVELA_BENCH(fn)          \
  BENCHMARK(fn)                    \
      ->Repetitions(kRepetitions)  \
      ->ReportAggregatesOnly(true) \
      ->Unit(benchmark::kMicrosecond)

KORVELA_BENCH(BM_ScreenClear);
KORVELA_BENCH(BM_StartPass);
KORVELA_BENCH(BM_WorstPass);
KORVELA_BENCH(BM_ExplorationPassWithStep);
KORVELA_BENCH(BM_ConvertToArgb);
KORVELA_BENCH(BM_TitleMenuPass);
KORVELA_BENCH(BM_ScaleWhole);
KORVELA_BENCH(BM_ScaleReadoutBand);

// Collects the medians while the console shows the usual report.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred) {
        // Nanoseconds, whatever unit the run reports in.
        medians_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const std::map<std::string, double>& medians() const { return medians_; }

 private:
  std::map<std::string, double> medians_;
};

struct Row {
  const char* function;
  const char* name;
  double target;  // in screen-clears; 0 for none
};

constexpr Row kRows[] = {
    {"BM_ScreenClear", "screen clear (yardstick)", 0},
    {"BM_StartPass", "map pass at the start", 120},
    {"BM_WorstPass", "worst map pass (row 61)", 250},
    {"BM_ExplorationPassWithStep", "exploration pass with a step", 0},
    {"BM_ConvertToArgb", "frame conversion to ARGB", 40},
    {"BM_TitleMenuPass", "title menu pass", 3},
    {"BM_ScaleWhole", "sharp 1440 x 1080, whole", 0},
    {"BM_ScaleReadoutBand", "sharp 1440 x 1080, a readout", 0},
};

// Prints the table of medians in screen-clears; returns how many targets were missed.
int PrintTable(const std::map<std::string, double>& medians) {
  const auto yardstick = medians.find("BM_ScreenClear");
  if (yardstick == medians.end()) return 0;
  const double clear_ns = yardstick->second;
  int missed = 0;
  std::printf("\n%-30s %12s %14s %8s\n", "measured", "median", "screen-clears", "target");
  for (const Row& row : kRows) {
    const auto found = medians.find(row.function);
    if (found == medians.end()) continue;
    const double clears = found->second / clear_ns;
    std::string target = "-";
    if (row.target > 0) {
      const bool met = clears <= row.target;
      missed += !met;
      target = (met ? "<= " : "MISSED ") + std::to_string(static_cast<int>(row.target));
    }
    std::printf("%-30s %9.1f us %14.1f %8s\n", row.name, found->second / 1000.0, clears,
                target.c_str());
  }
  return missed;
}

}  // namespace
}  // namespace korvela::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  korvela::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A missed target shows in the table; the exit status tells a script the same.
  return korvela::bench::PrintTable(reporter.medians()) == 0 ? 0 : 2;
}
