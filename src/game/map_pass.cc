// The map pass: the counter readout before every cell, the artwork of each cell in the view, the
// marker after every row.
#include "game/map_pass.h"

#include <array>
#include <string_view>
#include <type_traits>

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

// The readout text of every counter a pass can reach, the number text and one space, made once at
// the first pass: the pass prints one for every cell and would otherwise spend much of its time
// building them. Made at run time, so the program's files do not carry the 6000 texts; a table
// of plain characters has nothing to destroy, so no destructor at the program's end can take it
// from a game thread still printing.
class CounterReadouts {
 public:
  CounterReadouts() {
    for (int n = 0; n <= kLastCell + 1; ++n) {
      char* const end = readouts_[n].characters.data() + kLongestNumberText;
      *end = ' ';
      readouts_[n].first =
          static_cast<int>(WriteNumberText(n, end) - readouts_[n].characters.data());
    }
  }

  std::string_view Text(int pass_cell) const {
    const Readout& readout = readouts_[pass_cell];
    return std::string_view(readout.characters.data() + readout.first,
                            readout.characters.size() - readout.first);
  }

 private:
  struct Readout {
    std::array<char, kLongestNumberText + 1> characters;
    int first;
  };
  std::array<Readout, kLastCell + 2> readouts_;
};
static_assert(std::is_trivially_destructible_v<CounterReadouts>);

std::string_view CounterText(int pass_cell) {
  static const CounterReadouts readouts;
  return readouts.Text(pass_cell);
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
