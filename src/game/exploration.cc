// The exploration loop and its movement rules. (To be written.)
#include "game/game.h"
#include "view/map_view.h"

namespace korvela {

void TryStep(Game&, Step) {}

void ExplorationPass(Game& game) {
  game.state.KeyText = game.screen.PollKey();
  DrawMapPass(game);
}

void ExplorationLoop(Game& game) {
  for (;;) ExplorationPass(game);
}

}  // namespace korvela
