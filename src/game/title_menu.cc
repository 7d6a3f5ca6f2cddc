// The title menu. (To be written.)
#include "game/game.h"

namespace korvela {

bool TitleMenuPass(Game&) { return true; }

void TitleMenu(Game& game) {
  while (!TitleMenuPass(game)) {
  }
}

}  // namespace korvela
