// The conversion of the picture into the window's 32-bit pixels, colour by colour.
#include "screen/palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvela {
namespace {

TEST(PaletteTest, EveryIndexBecomesItsVgaColourAtEveryPlace) {
  // The IBM VGA default palette, written out as it is known.
  const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  PixelArray indices{};
  // Every ordered pair of colours stands at both an even and an odd position.
  for (int i = 0; i < kPixelCount; ++i) indices[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  std::vector<uint32_t> argb(kPixelCount);
  ConvertToArgb(indices, argb.data());
  for (int i = 0; i < kPixelCount; ++i) {
    ASSERT_EQ(argb[i], 0xFF000000u | vga[indices[i]]) << "pixel " << i;
  }
}

}  // namespace
}  // namespace korvela
