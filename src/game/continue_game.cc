// "Continue a game": the explorer put back on the place kept from an earlier run.
#include "game/game.h"
#include "world/cell_geometry.h"

namespace korvela {

void ContinueAt(Game& game, int cell) {
  GameState& state = game.state;
  // The three values belong together, as movement keeps them: the cell at (320, 240).
  const ViewOffsets offsets = ViewOffsetsFor(cell);
  state.PlayerCell = cell;
  state.ViewOffsetX = offsets.x;
  state.ViewOffsetY = offsets.y;
  // The story screens are not shown; the screen is cleared as they clear it, so exploration
  // draws on black, not over the menu.
  game.screen.ClearScreen();
}

bool CanContinueAt(int cell) {
  // Loaded once, on whichever thread asks first; the map never changes after the load.
  static const WorldMap world = [] {
    WorldMap map;
    LoadWorldMap(map);
    return map;
  }();
  return CanStandOn(world, cell);
}

}  // namespace korvela
