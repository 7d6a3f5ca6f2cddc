// The map pass: the counter readout before every cell, the artwork of each cell in the view, the
// marker after every row.
#include "game/map_pass.h"

#include <array>
#include <string_view>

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

// A counter's readout text: its number text and one space, written into a buffer of its own.
class CounterText {
 public:
  explicit CounterText(int pass_cell) {
    char* const end = characters_.data() + kLongestNumberText;
    *end = ' ';
    first_ = WriteNumberText(pass_cell, end);
  }
  // It points into itself.
  CounterText(const CounterText&) = delete;
  CounterText& operator=(const CounterText&) = delete;
  operator std::string_view() const {
    return std::string_view(first_, characters_.data() + characters_.size() - first_);
  }

 private:
  std::array<char, kLongestNumberText + 1> characters_;
  const char* first_;
};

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
    game.artwork.Draw(game.screen, code, state.CellScreenX, state.CellScreenY);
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
    game.artwork.DrawPlayerMarker(game.screen);
  }
}

}  // namespace korvela
