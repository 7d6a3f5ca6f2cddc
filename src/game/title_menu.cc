// The title menu: a box of three items with a moving highlight, the version, the year and the
// title.
#include <string_view>

#include "game/game.h"
#include "machine/palette.h"
#include "world/cell_geometry.h"

namespace korvela {
namespace {

constexpr int kStartItem = 1;
constexpr int kContinueItem = 2;
constexpr int kExitItem = 3;
constexpr int kItemCount = 3;

constexpr int kHighlightColor = kYellow;
constexpr int kPlainColor = kLightGrey;
constexpr int kTitleColor = kWhite;

struct MenuText {
  int row;
  int column;
  std::string_view text;
};

constexpr MenuText kItems[kItemCount] = {
    {8, 30, "Start a new game"},
    {12, 30, "Continue a game"},
    {16, 30, "Exit this game"},
};
constexpr MenuText kVersion = {28, 1, "v1.00"};
// The year mark leads with a lower-case "c" in the place of a copyright sign.
constexpr MenuText kYearMark = {28, 75, "c2000"};
constexpr MenuText kTitle = {1, 30, "Destiny of Korvela"};

// Every menu text is drawn the same way: its colour, its place, then the text and a line break.
void DrawText(ScreenServices& screen, int color, const MenuText& text) {
  screen.SetColor(color);
  screen.Locate(text.row, text.column);
  screen.Print(text.text);
}

}  // namespace

bool TitleMenuPass(Game& game) {
  GameState& state = game.state;
  ScreenServices& screen = game.screen;

  state.KeyText = screen.PollKey();
  if (state.KeyText == kUpText) state.MenuSelection -= 1;
  if (state.KeyText == kDownText) state.MenuSelection += 1;
  // Enter is tested before the bounds; a pass reads one key, so a pass holding Enter has not
  // moved the selection out of 1 to 3.
  if (state.KeyText == kEnterText && state.MenuSelection == kExitItem) screen.OrderlyEnd();
  // Leaving here skips the bounds and the drawing of this pass.
  if (state.KeyText == kEnterText && state.MenuSelection == kStartItem) return true;
  // With a place kept from an earlier run, "Continue a game" leaves the same way; with none it
  // does nothing, and the pass goes on as for any other key.
  if (state.KeyText == kEnterText && state.MenuSelection == kContinueItem) {
    const std::optional<int> kept = screen.KeptPlace();
    if (kept && CanStandOn(game.world, *kept)) {
      game.continue_at = *kept;
      return true;
    }
  }
  // The selection stops at the first and the last item; it does not wrap around.
  if (state.MenuSelection < 1) state.MenuSelection = 1;
  if (state.MenuSelection > kItemCount) state.MenuSelection = kItemCount;

  // Nothing is erased: each pass draws the same menu over the last one, only the highlight moves.
  screen.Box(200, 100, 400, 270, kPlainColor);
  for (int item = 1; item <= kItemCount; ++item) {
    const int color = item == state.MenuSelection ? kHighlightColor : kPlainColor;
    DrawText(screen, color, kItems[item - 1]);
  }
  DrawText(screen, kPlainColor, kVersion);
  DrawText(screen, kPlainColor, kYearMark);
  // The title comes last, so every complete pass leaves white set for the story screens.
  DrawText(screen, kTitleColor, kTitle);
  return false;
}

void TitleMenu(Game& game) {
  while (!TitleMenuPass(game)) {
  }
}

}  // namespace korvela
