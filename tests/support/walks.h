// Walks over the world: every cell a player can reach from a start cell, and the shortest run of
// arrow keys to each, for the tools and tests that drive the game.
#pragma once

#include <string>
#include <vector>

#include "world/world_map.h"

namespace korvela {

// A cell of the map (1 to 5978) that can be entered.
bool CanBeEntered(const WorldMap& map, int cell);

// A breadth-first search over the cells that can be entered, by the steps of the arrow keys.
class Walks {
 public:
  Walks(const WorldMap& map, int start);

  bool Reaches(int cell) const;
  // The cells reached, the start first, in the order of their distance from it.
  const std::vector<int>& cells() const { return cells_; }
  // The arrow keys of a shortest walk from the start to a reached cell, as "Up", "Left", "Right"
  // and "Down" (the names xdotool and the headless renderer take), separated by spaces.
  std::string KeysTo(int cell) const;

 private:
  int start_;
  std::vector<int> came_from_;  // 0 for a cell not reached
  std::vector<const char*> key_to_;
  std::vector<int> cells_;
};

}  // namespace korvela
