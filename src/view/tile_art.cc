// The terrain artwork. (To be written.)
#include "view/tile_art.h"

namespace korvela {

void TileArt(ScreenServices&, TerrainCode, int, int) {}
void ClearCell(ScreenServices&, int, int) {}

}  // namespace korvela
