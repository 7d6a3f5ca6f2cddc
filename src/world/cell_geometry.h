// Where the cells of the world lie on the screen: their size, the start cell, and the view offsets
// that keep a cell under the player's marker.
#pragma once

#include "world/world_map.h"

namespace korvela {

// A cell is 40 x 40 pixels; its artwork fills the 41 x 41 square that includes its far edges.
inline constexpr int kCellSize = 40;

// The player's cell always lies at (320, 240) to (360, 280), with 16 x 12 cells on the screen.
inline constexpr int kPlayerScreenX = 320;
inline constexpr int kPlayerScreenY = 240;

// Row 19, column 34.
inline constexpr int kStartCell = 1798;

// The top-left corner of the cell in row r, column c is (40c - 40 - ViewOffsetX, 40r - 40 -
// ViewOffsetY).
constexpr int CellCornerX(int column, int view_offset_x) {
  return column * kCellSize - kCellSize - view_offset_x;
}
constexpr int CellCornerY(int row, int view_offset_y) {
  return row * kCellSize - kCellSize - view_offset_y;
}

// The cells the explorer can stand on: every cell of the map that can be entered, and the start
// cell, the mountain a new game begins on.
inline bool CanStandOn(const WorldMap& map, int cell) {
  if (cell < 1 || cell > kLastCell) return false;
  return cell == kStartCell || CanBeEntered(map[cell]);
}

struct ViewOffsets {
  int x = 0;
  int y = 0;
};

// The offsets that put the cell at the player's place: 40 x column - 360 and 40 x row - 280.
constexpr ViewOffsets ViewOffsetsFor(int cell) {
  return {kCellSize * ColumnOf(cell) - kCellSize - kPlayerScreenX,
          kCellSize * RowOf(cell) - kCellSize - kPlayerScreenY};
}

static_assert(ViewOffsetsFor(kStartCell).x == 1000 && ViewOffsetsFor(kStartCell).y == 480);

}  // namespace korvela
