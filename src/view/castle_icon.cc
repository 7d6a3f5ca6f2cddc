// The castle icon, drawn on a screen of its own by the terrain artwork itself.
#include "view/castle_icon.h"

#include <memory>

#include "machine/screen_services.h"
#include "view/tile_art.h"

namespace korvela {
namespace {

// The square's corner in the icon: 41 pixels wide, so 4 columns of black before it and 3 after.
constexpr int kCorner = 4;

}  // namespace

IconPixels CastleIcon(Host& host) {
  auto screen = std::make_unique<ScreenServices>(host);
  screen->ModeSwitch();
  TileArt(*screen, TerrainCode::Castle, kCorner, kCorner);
  IconPixels icon{};
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) icon[y * kIconSize + x] = screen->picture().At(x, y);
  }
  return icon;
}

}  // namespace korvela
