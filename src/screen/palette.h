// The 16 colours of the screen, and the one place where palette indices become the colours of a
// window, a page or a file.
#pragma once

#include <array>
#include <cstdint>

#include "screen/picture.h"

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

// How a host lays out a 32-bit pixel.
enum class PixelOrder {
  kArgb8888,   // words 0xAARRGGBB, as a window's texture takes them
  kRgbaBytes,  // the bytes red, green, blue, alpha in memory, as a page's canvas takes them
};

// Writes `count` opaque pixels; `count` is even.
void ConvertPixels(const uint8_t* indices, int count, uint32_t* out, PixelOrder order);
// The whole picture: kPixelCount pixels.
inline void ConvertPixels(const PixelArray& indices, uint32_t* out, PixelOrder order) {
  ConvertPixels(indices.data(), kPixelCount, out, order);
}

}  // namespace korvela
