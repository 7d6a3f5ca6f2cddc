// Loading the world map from its text, item by item.
#include "world/world_map.h"

namespace korvela {

void LoadWorldMap(WorldMap& map, std::string_view text) {
  std::size_t read_position = 0;
  for (int cell = 1; cell <= kLastCell; ++cell) {
    // An item runs from the read position to the next comma, or to the end of the text.
    int value = 0;
    while (read_position < text.size() && text[read_position] != ',') {
      value = value * 10 + (text[read_position] - '0');
      ++read_position;
    }
    if (read_position < text.size()) ++read_position;
    map.Set(cell, static_cast<TerrainCode>(value));
  }
}

}  // namespace korvela
