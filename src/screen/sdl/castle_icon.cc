// The castle icon, drawn on a headless screen by the terrain artwork itself.
#include "screen/sdl/castle_icon.h"

#include <memory>

#include "screen/screen_services.h"
#include "view/tile_art.h"

namespace korvela {
namespace {

// The square's corner in the icon: 41 pixels wide, so 4 columns of black before it and 3 after.
constexpr int kCorner = 4;

// A host that is never asked for anything: no window, no keys, nothing ever closes.
class DrawingOnlyHost : public Host {
 public:
  KeyBuffer& Keys() override { return keys_; }
  void Checkpoint(Picture& /*picture*/, ServiceCall /*call*/) override {}
  void Idle() override {}
  ErrorAnswer AskErrorReport(const ErrorReport& /*report*/) override {
    return ErrorAnswer::kUnavailable;
  }

 private:
  KeyBuffer keys_;
};

}  // namespace

IconPixels CastleIcon() {
  DrawingOnlyHost host;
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
