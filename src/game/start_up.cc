// Start-up and the fixed order of the phases; the game thread's whole run.
#include "game/game.h"

namespace korvela {

void StartUp(Game& game) {
  game.screen.ModeSwitch();
  LoadWorldMap(game.world);
  // The start values belong together: cell 1798 is row 19, column 34, drawn at (320, 240).
  game.state.ViewOffsetX = 1000;
  game.state.ViewOffsetY = 480;
  game.state.PlayerCell = 1798;
  game.state.MenuSelection = 1;
  game.screen.ClearScreen();
}

int RunGame(ScreenServices& services) {
  Game game(services);
  try {
    StartUp(game);
    TitleMenu(game);
    StoryScreens(game);
    ExplorationLoop(game);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

int RunGame(Host& host) {
  ScreenServices services(host);
  return RunGame(services);
}

}  // namespace korvela
