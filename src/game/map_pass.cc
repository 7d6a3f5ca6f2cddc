// The map pass: the counter readout before every cell, the artwork of each cell in the view, the
// marker after every row.
#include "game/map_pass.h"

#include <string>
#include <vector>

#include "machine/text_grid.h"
#include "view/tile_art.h"
#include "world/cell_geometry.h"

namespace korvela {
namespace {

// Whether any pixel of the 41 x 41 square at the corner lies on the screen. A square wholly off
// the screen would change no pixel, since every primitive clips, so its artwork can be skipped
// without changing the picture. A corner at x = -40 still paints column 0 with its right edge.
bool SquareTouchesScreen(int x, int y) {
  return x + kCellSize >= 0 && x < kScreenWidth && y + kCellSize >= 0 && y < kScreenHeight;
}

// The readout text of every counter a pass can reach, the number text and one space, made once:
// the pass prints one for every cell and would otherwise spend much of its time building them.
const std::string& CounterText(int pass_cell) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> all(kLastCell + 2);
    for (int n = 0; n <= kLastCell + 1; ++n) all[n] = NumberText(n) + " ";
    return all;
  }();
  return texts[pass_cell];
}

// The counter readout is printed before every cell, visible or not: a partly drawn pass can show
// any of them. A shorter readout leaves the tail of a longer earlier one standing, on purpose.
void PrintCounter(Game& game) {
  game.screen.Locate(kCounterRow, kCounterColumn);
  game.screen.Print(CounterText(game.state.PassCell));
}

// The cell's artwork at its place in the view; cells with no artwork keep what the picture
// showed there.
void DrawPassCell(Game& game) {
  GameState& state = game.state;
  const TerrainCode code = game.world[state.PassCell];
  if (!HasArtwork(code)) return;
  state.CellScreenX = CellCornerX(state.PassColumn, state.ViewOffsetX);
  state.CellScreenY = CellCornerY(state.PassRow, state.ViewOffsetY);
  if (SquareTouchesScreen(state.CellScreenX, state.CellScreenY)) {
    TileArt(game.screen, code, state.CellScreenX, state.CellScreenY);
  }
}

}  // namespace

void DrawMapPass(Game& game) {
  GameState& state = game.state;
  state.PassCell = 0;
  state.PassRow = 0;
  // Rows have no bound of their own: the first counter step of a 62nd row ends the pass at the
  // first stop test.
  for (;;) {
    ++state.PassRow;
    state.PassColumn = 0;
    do {
      ++state.PassColumn;
      ++state.PassCell;
      PrintCounter(game);
      if (state.PassCell > kLastCell) return;
      if (state.PassCell > state.PlayerCell + kPassReachBeyondPlayer) return;
      DrawPassCell(game);
    } while (state.PassColumn <= kMapColumns - 1);
    // The marker follows every completed row, so the last one lies on top of the player's cell.
    DrawPlayerMarker(game.screen);
  }
}

}  // namespace korvela
