// Start-up and the fixed order of the phases; the game thread's whole run.
#include <memory>

#include "game/game.h"
#include "world/cell_geometry.h"

namespace korvela {

void StartUp(Game& game) {
  game.screen.ModeSwitch();
  LoadWorldMap(game.world);
  // The start values belong together: the view offsets 1000 and 480 put cell 1798 at (320, 240).
  const ViewOffsets start = ViewOffsetsFor(kStartCell);
  game.state.ViewOffsetX = start.x;
  game.state.ViewOffsetY = start.y;
  game.state.PlayerCell = kStartCell;
  game.state.MenuSelection = 1;
  game.screen.ClearScreen();
}

int RunGame(ScreenServices& services) {
  Game game(services);
  try {
    StartUp(game);
    TitleMenu(game);
    if (game.continue_at) {
      ContinueAt(game, *game.continue_at);
    } else {
      StoryScreens(game);
    }
    ExplorationLoop(game);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

int RunGame(Host& host) {
  // Off the stack, which is small on some hosts (a page's): the services hold the whole picture.
  const auto services = std::make_unique<ScreenServices>(host);
  return RunGame(*services);
}

}  // namespace korvela
