// The exploration loop: the position readout, one key per pass, the step rules, the map pass.
#include "game/game.h"
#include "game/map_pass.h"
#include "machine/palette.h"
#include "machine/text_grid.h"
#include "world/cell_geometry.h"

namespace korvela {
namespace {

// The game's number for the second step of TryStep, shown in the report of the index error that
// a step south off the last row meets there.
constexpr int kTryStepTestsLine = 402;
constexpr int kSubscriptOutOfRange = 9;
constexpr char kSubscriptOutOfRangeText[] = "Subscript out of range";

struct StepChange {
  int offset_x;
  int offset_y;
  int cell;
};

constexpr StepChange ChangeOf(Step step) {
  switch (step) {
    case Step::kUp:
      return {0, -kCellSize, -kMapColumns};
    case Step::kLeft:
      return {-kCellSize, 0, -1};
    case Step::kRight:
      return {kCellSize, 0, 1};
    case Step::kDown:
      return {0, kCellSize, kMapColumns};
  }
  return {0, 0, 0};
}

void Apply(GameState& state, const StepChange& change, int sign) {
  state.ViewOffsetX += sign * change.offset_x;
  state.ViewOffsetY += sign * change.offset_y;
  state.PlayerCell += sign * change.cell;
}

// The code at the player's cell. A cell beyond the map is the index error: the report comes up
// at once, and after Yes the failed read counts as a read of slot 0, which holds Water.
TerrainCode ReadPlayerCell(Game& game) {
  const int index = game.state.PlayerCell;
  if (!WorldMap::Contains(index)) {
    game.screen.ReportError(kSubscriptOutOfRange, kTryStepTestsLine, kSubscriptOutOfRangeText);
    return game.world[0];
  }
  return game.world[index];
}

}  // namespace

void TryStep(Game& game, Step step) {
  const int from = game.state.PlayerCell;
  const StepChange change = ChangeOf(step);
  Apply(game.state, change, +1);
  // The blocking codes in the order of their tests. Each test reads the cell that PlayerCell
  // names at that moment, so after an undo the later tests read the cell the player came from;
  // on the built-in map that never undoes twice.
  for (TerrainCode blocking : kBlockingCodes) {
    if (ReadPlayerCell(game) == blocking) Apply(game.state, change, -1);
  }
  // A step that stands is kept for the next run; a refused one leaves nothing new to keep.
  if (game.state.PlayerCell != from) game.screen.KeepPlace(game.state.PlayerCell);
}

void ExplorationPass(Game& game) {
  GameState& state = game.state;
  // White stays set for the map pass's counter readout too.
  game.screen.SetColor(kWhite);
  // Every print ends with a line break, so the column here is always 1.
  game.screen.LocateRow(1);
  game.screen.Print(NumberText(state.PlayerCell) + " ");
  state.KeyText = game.screen.PollKey();
  // One key per pass, so at most one of these matches; every other key is simply used up.
  if (state.KeyText == kUpText) TryStep(game, Step::kUp);
  if (state.KeyText == kLeftText) TryStep(game, Step::kLeft);
  if (state.KeyText == kRightText) TryStep(game, Step::kRight);
  if (state.KeyText == kDownText) TryStep(game, Step::kDown);
  DrawMapPass(game);
}

void ExplorationLoop(Game& game) {
  for (;;) ExplorationPass(game);
}

}  // namespace korvela
