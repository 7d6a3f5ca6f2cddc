// The 16 colours of the screen: the IBM VGA default palette.
#pragma once

#include <array>
#include <cstdint>

namespace korvela {

// The IBM VGA default palette, as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// Indices above 15 do not occur; they wrap into the palette.
constexpr Rgb RgbOf(int index) {
  const uint32_t rgb = kPalette[index & 15];
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}

}  // namespace korvela
