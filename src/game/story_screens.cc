// The story screens. (To be written.)
#include "game/game.h"

namespace korvela {

void StoryScreens(Game&) {}

}  // namespace korvela
