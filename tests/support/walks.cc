// The breadth-first search behind Walks.
#include "support/walks.h"

#include <algorithm>

namespace korvela {
namespace {

struct Move {
  int change;
  const char* key;
};
// A step is a change of cell number alone, so Right from a row's last cell leads to the next row's
// first. Among equally short walks, this order decides which is kept.
constexpr Move kMoves[] = {{-kMapColumns, "Up"}, {-1, "Left"}, {1, "Right"}, {kMapColumns, "Down"}};

}  // namespace

bool CanBeEntered(const WorldMap& map, int cell) {
  // The range is tested first, so the map is never indexed with a step off its top or bottom.
  return cell >= 1 && cell <= kLastCell && CanBeEntered(map[cell]);
}

Walks::Walks(const WorldMap& map, int start)
    : start_(start), came_from_(WorldMap::kSlots, 0), key_to_(WorldMap::kSlots, nullptr) {
  // The start is its own predecessor: nonzero, so the search never enters it again.
  came_from_[start] = start;
  cells_.push_back(start);
  // The cells list is the queue itself: it grows as the search goes on.
  for (std::size_t next_cell = 0; next_cell < cells_.size(); ++next_cell) {
    const int cell = cells_[next_cell];
    for (const Move& move : kMoves) {
      const int next = cell + move.change;
      if (!CanBeEntered(map, next) || came_from_[next] != 0) continue;
      // Marked when queued, not when taken out, so no cell is queued twice.
      came_from_[next] = cell;
      key_to_[next] = move.key;
      cells_.push_back(next);
    }
  }
}

bool Walks::Reaches(int cell) const {
  return cell >= 0 && cell < WorldMap::kSlots && came_from_[cell] != 0;
}

std::string Walks::KeysTo(int cell) const {
  std::vector<const char*> keys;
  // Requires a reached cell, since only the start ends this trace back; the start itself gives an
  // empty text.
  for (int at = cell; at != start_; at = came_from_[at]) keys.push_back(key_to_[at]);
  std::reverse(keys.begin(), keys.end());
  std::string text;
  for (const char* key : keys) {
    if (!text.empty()) text += ' ';
    text += key;
  }
  return text;
}

}  // namespace korvela
