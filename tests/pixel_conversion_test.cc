// The conversion of the picture into the 32-bit pixels of a window and of a page, colour by
// colour.
#include "hosting/pixel_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace korvela {
namespace {

TEST(PixelConversionTest, EveryIndexBecomesItsVgaColourAtEveryPlace) {
  // The IBM VGA default palette, written out as it is known.
  const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  PixelArray indices{};
  // Every ordered pair of colours stands at both an even and an odd position.
  for (int i = 0; i < kPixelCount; ++i) indices[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  std::vector<uint32_t> argb(kPixelCount);
  ConvertPixels(indices, argb.data(), PixelOrder::kArgb8888);
  for (int i = 0; i < kPixelCount; ++i) {
    ASSERT_EQ(argb[i], 0xFF000000u | vga[indices[i]]) << "pixel " << i;
  }
  // A canvas wants the bytes red, green, blue, alpha in memory.
  std::vector<uint32_t> rgba(kPixelCount);
  ConvertPixels(indices, rgba.data(), PixelOrder::kRgbaBytes);
  for (int i = 0; i < kPixelCount; ++i) {
    const uint32_t rgb = vga[indices[i]];
    const uint8_t want[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb), 0xFF};
    ASSERT_EQ(std::memcmp(&rgba[i], want, 4), 0) << "pixel " << i;
  }
}

}  // namespace
}  // namespace korvela
