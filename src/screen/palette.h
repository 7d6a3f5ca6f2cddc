// The 16 colours of the screen and the conversion of a picture into 32-bit pixels for a window.
#pragma once

#include <array>
#include <cstdint>

#include "screen/picture.h"

namespace korvela {

// The IBM VGA default palette, as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Writes kPixelCount pixels as 0xFFRRGGBB (ARGB8888).
void ConvertToArgb(const PixelArray& indices, uint32_t* argb);

}  // namespace korvela
