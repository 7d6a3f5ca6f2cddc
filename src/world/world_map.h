// The world: the embedded map text, the terrain codes, cell numbering and the loaded map.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace korvela {

inline constexpr int kMapColumns = 98;
inline constexpr int kMapRows = 61;
inline constexpr int kLastCell = kMapColumns * kMapRows;  // 5978

// 6076 one-digit items, each followed by a comma: 62 rows of 98, of which the 62nd is never read.
extern const std::string_view MapText;

enum class TerrainCode : uint8_t {
  Water = 0,
  Grassland = 1,
  Earth = 2,
  Forest = 3,
  Mountain = 4,
  // Code 5 has neither a name nor artwork, and the map never holds it.
  Castle = 6,
  HorizontalWall = 7,
  VerticalWall = 8,
  Gate = 9,
};

// The codes that cannot be entered, in the order a step tests them.
inline constexpr std::array<TerrainCode, 4> kBlockingCodes = {
    TerrainCode::Water, TerrainCode::Mountain, TerrainCode::HorizontalWall,
    TerrainCode::VerticalWall};

// Every code but the blocking ones can be entered.
constexpr bool CanBeEntered(TerrainCode code) {
  for (TerrainCode blocking : kBlockingCodes) {
    if (code == blocking) return false;
  }
  return true;
}

// Cells are numbered from 1, row by row: east +1, west -1, north -98, south +98, with no edge
// check of their own.
constexpr int CellIndex(int row, int column) { return (row - 1) * kMapColumns + column; }
constexpr int RowOf(int cell) { return (cell - 1) / kMapColumns + 1; }
constexpr int ColumnOf(int cell) { return (cell - 1) % kMapColumns + 1; }

// Slots 0 to 5978; slot 0 is never written and reads as Water.
class WorldMap {
 public:
  static constexpr int kSlots = kLastCell + 1;

  static constexpr bool Contains(int index) { return index >= 0 && index < kSlots; }
  // The index must lie in 0 to 5978; callers check with Contains.
  TerrainCode operator[](int index) const { return cells_[index]; }
  void Set(int index, TerrainCode code) { cells_[index] = code; }

 private:
  std::array<TerrainCode, kSlots> cells_{};
};

// Fills cells 1 to 5978 from the text, item by item; what follows the 5978th item is never read.
void LoadWorldMap(WorldMap& map, std::string_view text = MapText);

}  // namespace korvela
