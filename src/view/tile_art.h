// The artwork: each terrain code's picture, the black clearing square and the player's marker,
// all made of the screen's primitives.
#pragma once

#include "machine/screen_services.h"
#include "world/world_map.h"

namespace korvela {

// Draws the picture of the code with its top-left corner at (x, y), inside the 41 x 41 square
// from (x, y) to (x + 40, y + 40). Codes without artwork (Gate, and code 5) draw nothing.
void TileArt(ScreenServices& screen, TerrainCode code, int x, int y);
// One black filled box over the cell's 41 x 41 square.
void ClearCell(ScreenServices& screen, int x, int y);
// Whether the code has a picture: every code but Gate and code 5.
bool HasArtwork(TerrainCode code);
// Six filled boxes inside the player's cell at (320, 240) to (360, 280), whatever the view.
void DrawPlayerMarker(ScreenServices& screen);

}  // namespace korvela
