// The end-to-end suite's map helper: key scripts found by breadth-first search over the world,
// with the game's own rule for which cells can be entered.
//
//   e2e_map walk61      the keys from the start to an enterable cell of row 61 whose northern
//                       neighbour can be entered too; then, on a second line, "Left" or "Right":
//                       a step from that northern cell that can be made
//   e2e_map stretch N   the keys from the start to the nearest cell with N enterable cells
//                       straight east of it
//   e2e_map gate        the keys from the start to the nearest gate
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "support/walks.h"
#include "world/cell_geometry.h"

namespace korvela {
namespace {

// The nearest reachable cell that `goal` accepts, or 0 if there is none.
int Nearest(const Walks& walks, const std::function<bool(int)>& goal) {
  for (const int cell : walks.cells()) {
    if (goal(cell)) return cell;
  }
  return 0;
}

}  // namespace
}  // namespace korvela

int main(int argc, char** argv) {
  using namespace korvela;
  WorldMap map;
  LoadWorldMap(map);
  const Walks walks(map, kStartCell);
  if (argc == 2 && std::strcmp(argv[1], "walk61") == 0) {
    const int cell = Nearest(walks, [&map](int cell) {
      const int north = cell - kMapColumns;
      return RowOf(cell) == kMapRows && CanBeEntered(map, north) &&
             (CanBeEntered(map, north - 1) || CanBeEntered(map, north + 1));
    });
    if (cell == 0) return 1;
    // A side step that the cell's northern neighbour allows.
    const int north = cell - kMapColumns;
    std::printf("%s\n%s\n", walks.KeysTo(cell).c_str(),
                CanBeEntered(map, north - 1) ? "Left" : "Right");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "stretch") == 0) {
    const int length = std::atoi(argv[2]);
    const int cell = Nearest(walks, [&map, length](int cell) {
      for (int i = 1; i <= length; ++i) {
        if (!CanBeEntered(map, cell + i) || RowOf(cell + i) != RowOf(cell)) return false;
      }
      return true;
    });
    if (cell == 0) return 1;
    std::printf("%s\n", walks.KeysTo(cell).c_str());
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "gate") == 0) {
    const int cell = Nearest(walks, [&map](int cell) { return map[cell] == TerrainCode::Gate; });
    if (cell == 0) return 1;
    std::printf("%s\n", walks.KeysTo(cell).c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: e2e_map walk61 | e2e_map stretch N | e2e_map gate\n");
  return 2;
}
