// The program's icon: the castle of the map, drawn by the game's own artwork in its palette.
#pragma once

#include <array>
#include <cstdint>

#include "machine/host.h"

namespace korvela {

inline constexpr int kIconSize = 48;

using IconPixels = std::array<uint8_t, kIconSize * kIconSize>;

// Palette indices, row by row: the castle's 41 x 41 square centred on black, drawn on a screen of
// its own on `host`, which only has to draw (no key, copy or close comes into it).
IconPixels CastleIcon(Host& host);

}  // namespace korvela
