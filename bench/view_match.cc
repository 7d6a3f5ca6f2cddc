// korvela_view_match: the map facts the window measurements need, from the game's own code.
//
//   korvela_view_match path CELL          the arrow keys (xdotool names) from the start to CELL
//   korvela_view_match match RGB FIRST LAST
//       the cell from FIRST to LAST whose view best matches a 640 x 480 screenshot given as raw
//       8-bit RGB: "CELL DIFFERING SECOND_BEST_DIFFERING"
//
// A screenshot is taken in the middle of some pass, and the text row at the top holds the
// readouts, so the match counts differing pixels below that row and picks the fewest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/map_pass.h"
#include "machine/drawing_host.h"
#include "hosting/pixel_conversion.h"
#include "support/walks.h"
#include "world/cell_geometry.h"

namespace korvela::bench {
namespace {

int Path(int goal) {
  WorldMap world;
  LoadWorldMap(world);
  const Walks walks(world, kStartCell);
  if (!walks.Reaches(goal)) {
    std::fprintf(stderr, "view match: cell %d cannot be reached\n", goal);
    return 1;
  }
  std::printf("%s \n", walks.KeysTo(goal).c_str());
  return 0;
}

// The picture a player sees once the passes at the cell have settled, as 0xRRGGBB.
std::vector<uint32_t> SettledView(int cell) {
  DrawingOnlyHost host;
  ScreenServices services(host);
  Game game(services);
  StartUp(game);
  game.state.PlayerCell = cell;
  game.state.ViewOffsetX = ViewOffsetsFor(cell).x;
  game.state.ViewOffsetY = ViewOffsetsFor(cell).y;
  DrawMapPass(game);
  DrawMapPass(game);
  std::vector<uint32_t> argb(kPixelCount);
  ConvertPixels(services.picture().pixels(), argb.data(), PixelOrder::kArgb8888);
  return argb;
}

int Match(const char* path, int first, int last) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> rgb{std::istreambuf_iterator<char>(file), {}};
  if (rgb.size() != static_cast<size_t>(kPixelCount) * 3) {
    std::fprintf(stderr, "view match: %s is not a 640 x 480 RGB picture\n", path);
    return 1;
  }
  constexpr int kBelowReadouts = 16 * kScreenWidth;
  int best_cell = 0;
  long best = -1, second = -1;
  for (int cell = first; cell <= last; ++cell) {
    const std::vector<uint32_t> view = SettledView(cell);
    long differing = 0;
    for (int i = kBelowReadouts; i < kPixelCount; ++i) {
      const uint32_t shown = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
      differing += shown != (view[i] & 0xFFFFFF);
    }
    if (best < 0 || differing < best) {
      second = best;
      best = differing;
      best_cell = cell;
    } else if (second < 0 || differing < second) {
      second = differing;
    }
  }
  std::printf("%d %ld %ld\n", best_cell, best, second);
  return 0;
}

}  // namespace
}  // namespace korvela::bench

int main(int argc, char* argv[]) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "path" && argc == 3) return korvela::bench::Path(std::atoi(argv[2]));
  if (command == "match" && argc == 5) {
    return korvela::bench::Match(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  std::fprintf(stderr, "usage: korvela_view_match path CELL | match RGB FIRST LAST\n");
  return 2;
}
