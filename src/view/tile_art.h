// The terrain artwork: each code's picture made of the screen's primitives.
#pragma once

#include "screen/screen_services.h"
#include "world/world_map.h"

namespace korvela {

// Draws the picture of the code with its top-left corner at (x, y); codes without artwork draw
// nothing.
void TileArt(ScreenServices& screen, TerrainCode code, int x, int y);
// One black filled box over the cell's 41 x 41 square.
void ClearCell(ScreenServices& screen, int x, int y);

}  // namespace korvela
