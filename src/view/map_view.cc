// The map view. (To be written.)
#include "view/map_view.h"

namespace korvela {

void DrawMapPass(Game&) {}
void DrawPlayerMarker(ScreenServices&) {}

}  // namespace korvela
