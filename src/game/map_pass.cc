// The map pass: the counter readout before every cell, the artwork of each cell in the view, the
// marker after every row.
#include "game/map_pass.h"

#include <algorithm>
#include <array>
#include <optional>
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

// The drawing calls of a cell that draws nothing but its readout.
constexpr int kReadoutCalls = 2;

// The cells after the current one that draw nothing but their readouts (no artwork, or artwork
// wholly off the screen), short of the row's last cell and the pass's stops, as many as pass
// before the host's next look. Nothing could see their readouts but the last, which prints over
// all the others since the counter only grows: they go by with that one alone.
void DrawReadoutCellsUnseen(Game& game) {
  GameState& state = game.state;
  const int last_cell = std::min(kLastCell, state.PlayerCell + kPassReachBeyondPlayer);
  const int most = std::min({game.screen.UnseenDraws() / kReadoutCalls,
                             kMapColumns - 1 - state.PassColumn, last_cell - state.PassCell});
  int cells = 0;
  std::optional<int> last_artwork_column;
  for (; cells < most; ++cells) {
    const int column = state.PassColumn + cells + 1;
    if (!HasArtwork(game.world[state.PassCell + cells + 1])) continue;
    if (SquareTouchesScreen(CellCornerX(column, state.ViewOffsetX),
                            CellCornerY(state.PassRow, state.ViewOffsetY))) {
      break;
    }
    last_artwork_column = column;
  }
  // One cell alone is drawn as it comes.
  if (cells < 2) return;
  const auto each_readout = [&] {
    for (int i = 0; i < cells; ++i) {
      ++state.PassColumn;
      ++state.PassCell;
      PrintCounter(game);
    }
  };
  game.screen.DrawUnseen(cells * kReadoutCalls, each_readout, [&](Picture&, TextGrid& text) {
    state.PassColumn += cells;
    state.PassCell += cells;
    text.Locate(kCounterRow, kCounterColumn);
    text.Print(CounterText(state.PassCell));
  });
  // The corner of the last cell with artwork among them, as drawing it would have left it.
  if (last_artwork_column) {
    state.CellScreenX = CellCornerX(*last_artwork_column, state.ViewOffsetX);
    state.CellScreenY = CellCornerY(state.PassRow, state.ViewOffsetY);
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
      DrawReadoutCellsUnseen(game);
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
