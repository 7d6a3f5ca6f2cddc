// The map view: the pass over the world with its counter readout, and the player marker.
#pragma once

#include "game/game.h"

namespace korvela {

void DrawMapPass(Game& game);
void DrawPlayerMarker(ScreenServices& screen);

}  // namespace korvela
