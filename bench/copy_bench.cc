// What keeping track of a copy's rows costs and saves, against handing over the whole picture:
// copies taken in exploration at points spread over the passes, as the paced game takes them,
// then handed over again and again in each way the frame path could take them.
//
// The counters say how many rows a copy brings each way: those the picture marked since the last
// copy, and of those the ones that differ from the last copy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/map_pass.h"
#include "hosting/copy_exchange.h"
#include "hosting/pacing.h"
#include "hosting/pixel_conversion.h"
#include "hosting/shown_picture.h"
#include "world/cell_geometry.h"

namespace korvela::bench {
namespace {

// The picture at a copy's moment and the rows its record marked since the copy before.
struct Copy {
  PixelArray pixels;
  RowSet marked;
};

// A host that looks at every drawing call and takes one copy a pass, at the call the pass's copy
// number gives: the points the paced game's copies land at.
class CopyingHost : public Host {
 public:
  CopyingHost() : Host(1) {}
  KeyBuffer& Keys() override { return keys_; }
  void Idle() override {}
  ErrorAnswer AskErrorReport(const ErrorReport& /*report*/) override { return ErrorAnswer::kYes; }

  void BeginPass(uint64_t copy_at) {
    calls_ = 0;
    copy_at_ = copy_at;
  }
  uint64_t calls() const { return calls_; }
  std::vector<Copy> copies;

 private:
  int Look(Picture& picture, ServiceCall call) override {
    if (call == ServiceCall::kDraw && calls_++ == copy_at_) {
      copies.push_back({picture.pixels(), picture.changes().TakeRowsToCopy()});
    }
    return 1;
  }

  KeyBuffer keys_;
  uint64_t calls_ = 0;
  uint64_t copy_at_ = UINT64_MAX;
};

// Exploration's copies: a steady view at the start cell, then steps right and left by turns, one
// copy in each pass.
const std::vector<Copy>& ExplorationCopies() {
  static const std::vector<Copy> copies = [] {
    auto host = std::make_unique<CopyingHost>();
    ScreenServices services(*host);
    Game game(services);
    StartUp(game);
    game.state.PlayerCell = kStartCell;
    game.state.ViewOffsetX = ViewOffsetsFor(kStartCell).x;
    game.state.ViewOffsetY = ViewOffsetsFor(kStartCell).y;
    DrawMapPass(game);
    const uint64_t pass_calls = host->calls();
    // The first copy, the whole view, goes before the others.
    host->BeginPass(0);
    DrawMapPass(game);
    constexpr uint32_t kCopies = 96;
    for (uint32_t copy = 1; copy <= kCopies; ++copy) {
      host->BeginPass(PartOf(pass_calls, copy));
      // Every fourth pass a step, left and right by turns; the others a steady view.
      if (copy % 4 == 0) {
        game.state.PlayerCell += copy % 8 == 0 ? 1 : -1;
        game.state.ViewOffsetX = ViewOffsetsFor(game.state.PlayerCell).x;
      }
      DrawMapPass(game);
    }
    return std::move(host->copies);
  }();
  return copies;
}

// Times `hand_over` for each copy in turn, after `prepare` (untimed) sets it up.
template <class Prepare, class HandOver>
void TimeCopies(benchmark::State& state, Prepare prepare, HandOver hand_over) {
  const std::vector<Copy>& copies = ExplorationCopies();
  size_t next = 0;
  for (auto _ : state) {
    const Copy& copy = copies[next];
    prepare(copy);
    const auto start = std::chrono::steady_clock::now();
    hand_over(copy);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    next = (next + 1) % copies.size();
  }
}

int RowCount(const RowSet& rows) {
  int count = 0;
  rows.ForEachRun([&](int first, int last) { count += last - first + 1; });
  return count;
}

// The rows of the copies: marked, and differing from the copy before.
void CountRows(benchmark::State& state) {
  const std::vector<Copy>& copies = ExplorationCopies();
  int64_t marked = 0;
  int64_t differing = 0;
  for (size_t i = 1; i < copies.size(); ++i) {
    marked += RowCount(copies[i].marked);
    copies[i].marked.ForEachRun([&](int first, int last) {
      for (int y = first; y <= last; ++y) {
        const auto at = static_cast<size_t>(y) * kScreenWidth;
        differing += std::memcmp(copies[i].pixels.data() + at, copies[i - 1].pixels.data() + at,
                                 kScreenWidth) != 0;
      }
    });
  }
  const double n = static_cast<double>(copies.size() - 1);
  state.counters["rows_marked"] = static_cast<double>(marked) / n;
  state.counters["rows_differing"] = static_cast<double>(differing) / n;
}

// The picture with the copy's pixels and only the copy's rows marked, as the hand-over finds it.
void Mark(Picture& picture, const Copy& copy) {
  picture.changes().TakeRowsToCopy();
  copy.marked.ForEachRun([&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      std::memcpy(picture.Row(y), copy.pixels.data() + static_cast<size_t>(y) * kScreenWidth,
                  kScreenWidth);
    }
    picture.changes().Record(0, first, kScreenWidth - 1, last);
  });
}

// The conversion alone: of the whole picture, of the rows marked, of the rows that differ
// (ShownPicture's comparison included).
void BM_ConvertWhole(benchmark::State& state) {
  std::vector<uint32_t> out(kPixelCount);
  TimeCopies(
      state, [](const Copy&) {},
      [&](const Copy& copy) { ConvertPixels(copy.pixels, out.data(), PixelOrder::kArgb8888); });
  CountRows(state);
}

void ConvertRows(const Picture& picture, const RowSet& rows, uint32_t* out) {
  rows.ForEachRun([&](int first, int last) {
    const int at = first * kScreenWidth;
    ConvertPixels(picture.pixels().data() + at, (last - first + 1) * kScreenWidth, out + at,
                  PixelOrder::kArgb8888);
  });
}

void BM_ConvertMarkedRows(benchmark::State& state) {
  auto picture = std::make_unique<Picture>();
  std::vector<uint32_t> out(kPixelCount);
  TimeCopies(
      state, [&](const Copy& copy) { Mark(*picture, copy); },
      [&](const Copy&) { ConvertRows(*picture, picture->changes().TakeRowsToCopy(), out.data()); });
}

void BM_ConvertDifferingRows(benchmark::State& state) {
  auto picture = std::make_unique<Picture>();
  ShownPicture shown;
  std::vector<uint32_t> out(kPixelCount);
  TimeCopies(
      state, [&](const Copy& copy) { Mark(*picture, copy); },
      [&](const Copy&) { ConvertRows(*picture, shown.TakeChanges(*picture), out.data()); });
}

// The exchange between the threads: given the rows that differ, or the whole picture every time
// (the rows that differ still worked out, since the window uploads only those).
void Exchange(benchmark::State& state, bool whole) {
  auto picture = std::make_unique<Picture>();
  ShownPicture shown;
  CopyExchange exchange(PixelOrder::kArgb8888);
  std::vector<uint32_t> taken(kPixelCount);
  TimeCopies(
      state, [&](const Copy& copy) { Mark(*picture, copy); },
      [&](const Copy&) {
        const RowSet differing = shown.TakeChanges(*picture);
        exchange.Give(*picture, whole ? RowSet::All() : differing);
        RowSet rows;
        exchange.TakeFresh(taken, rows);
        benchmark::DoNotOptimize(rows);
      });
}

void BM_ExchangeRows(benchmark::State& state) { Exchange(state, false); }
void BM_ExchangeWhole(benchmark::State& state) { Exchange(state, true); }

// The upload into a streaming texture of SDL's software renderer: of the rows that differ, and of
// the whole copy.
struct SoftwareTexture {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* texture = SDL_CreateTexture(
      renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kPixelCount);
  ~SoftwareTexture() {
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Upload(const RowSet& rows) {
    rows.ForEachRun([&](int first, int last) {
      const SDL_Rect band{0, first, kScreenWidth, last - first + 1};
      SDL_UpdateTexture(texture, &band, pixels.data() + first * kScreenWidth, kScreenWidth * 4);
    });
  }
};

void BM_UploadDifferingRows(benchmark::State& state) {
  auto picture = std::make_unique<Picture>();
  ShownPicture shown;
  SoftwareTexture texture;
  RowSet rows;
  TimeCopies(
      state,
      [&](const Copy& copy) {
        Mark(*picture, copy);
        rows = shown.TakeChanges(*picture);
      },
      [&](const Copy&) { texture.Upload(rows); });
}

void BM_UploadWhole(benchmark::State& state) {
  SoftwareTexture texture;
  TimeCopies(
      state, [](const Copy&) {}, [&](const Copy&) { texture.Upload(RowSet::All()); });
}

#define KORVELA_COPY_BENCH(fn)                                                      \
  BENCHMARK(fn)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit( \
      benchmark::kMicrosecond)

KORVELA_COPY_BENCH(BM_ConvertWhole);
KORVELA_COPY_BENCH(BM_ConvertMarkedRows);
KORVELA_COPY_BENCH(BM_ConvertDifferingRows);
KORVELA_COPY_BENCH(BM_ExchangeRows);
KORVELA_COPY_BENCH(BM_ExchangeWhole);
KORVELA_COPY_BENCH(BM_UploadDifferingRows);
KORVELA_COPY_BENCH(BM_UploadWhole);

}  // namespace
}  // namespace korvela::bench

BENCHMARK_MAIN();
