// The end-to-end suite's map helper: key scripts found by breadth-first search over the world,
// with the game's own rule for which cells can be entered.
//
//   e2e_map walk61      the keys from the start to an enterable cell of row 61 whose northern
//                       neighbour can be entered too; then, on a second line, "Left" or "Right":
//                       a step from that northern cell that can be made
//   e2e_map stretch N   the keys from the start to the nearest cell with N enterable cells
//                       straight east of it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "world/world_map.h"

namespace korvela {
namespace {

constexpr int kStartCell = 1798;

bool Enterable(const WorldMap& map, int cell) {
  if (cell < 1 || cell > kLastCell) return false;
  const TerrainCode code = map[cell];
  return code != TerrainCode::Water && code != TerrainCode::Mountain &&
         code != TerrainCode::HorizontalWall && code != TerrainCode::VerticalWall;
}

struct Move {
  int change;
  const char* key;
};
constexpr Move kMoves[] = {{-kMapColumns, "Up"}, {-1, "Left"}, {1, "Right"}, {kMapColumns, "Down"}};

// The shortest key script from the start to the first cell that `goal` accepts, or "" if none.
bool Walk(const WorldMap& map, const std::function<bool(int)>& goal, std::string& keys) {
  std::vector<int> came_from(WorldMap::kSlots, 0);
  std::vector<const char*> by_key(WorldMap::kSlots, nullptr);
  std::deque<int> queue = {kStartCell};
  came_from[kStartCell] = kStartCell;
  while (!queue.empty()) {
    const int cell = queue.front();
    queue.pop_front();
    if (goal(cell)) {
      std::vector<const char*> path;
      for (int at = cell; at != kStartCell; at = came_from[at]) path.push_back(by_key[at]);
      keys.clear();
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!keys.empty()) keys += ' ';
        keys += *it;
      }
      return true;
    }
    for (const Move& move : kMoves) {
      const int next = cell + move.change;
      if (!Enterable(map, next) || came_from[next] != 0) continue;
      came_from[next] = cell;
      by_key[next] = move.key;
      queue.push_back(next);
    }
  }
  return false;
}

}  // namespace
}  // namespace korvela

int main(int argc, char** argv) {
  using namespace korvela;
  WorldMap map;
  LoadWorldMap(map);
  std::string keys;
  if (argc == 2 && std::strcmp(argv[1], "walk61") == 0) {
    auto goal = [&map](int cell) {
      const int north = cell - kMapColumns;
      return RowOf(cell) == kMapRows && Enterable(map, north) &&
             (Enterable(map, north - 1) || Enterable(map, north + 1));
    };
    if (!Walk(map, goal, keys)) return 1;
    // Walk again to learn the cell, then name a side step that its northern neighbour allows.
    int cell = kStartCell;
    for (size_t at = 0; at < keys.size();) {
      const size_t end = keys.find(' ', at);
      const std::string key = keys.substr(at, end == std::string::npos ? end : end - at);
      for (const Move& move : kMoves) {
        if (key == move.key) cell += move.change;
      }
      at = end == std::string::npos ? keys.size() : end + 1;
    }
    const int north = cell - kMapColumns;
    std::printf("%s\n%s\n", keys.c_str(), Enterable(map, north - 1) ? "Left" : "Right");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "stretch") == 0) {
    const int length = std::atoi(argv[2]);
    auto goal = [&map, length](int cell) {
      for (int i = 1; i <= length; ++i) {
        if (!Enterable(map, cell + i) || RowOf(cell + i) != RowOf(cell)) return false;
      }
      return true;
    };
    if (!Walk(map, goal, keys)) return 1;
    std::printf("%s\n", keys.c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: e2e_map walk61 | e2e_map stretch N\n");
  return 2;
}
