// Pixel conversion: the one place where the picture's palette indices become the 32-bit pixels of
// a window's texture or a page's canvas.
#pragma once

#include <cstdint>

#include "machine/picture.h"

namespace korvela {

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
