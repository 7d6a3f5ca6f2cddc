// The window's icon: the castle icon in the screen's palette as a 32-bit surface.
#include "screen/sdl/window_icon.h"

#include <array>

#include "screen/palette.h"
#include "screen/sdl/castle_icon.h"

namespace korvela {

void SetWindowIcon(SDL_Window* window) {
  const IconPixels icon = CastleIcon();
  std::array<uint32_t, kIconSize * kIconSize> argb{};
  for (size_t i = 0; i < icon.size(); ++i) argb[i] = 0xFF000000u | kPalette[icon[i] & 15];
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      argb.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace korvela
