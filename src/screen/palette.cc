// The one place where palette indices become the window's 32-bit pixels.
#include "screen/palette.h"

namespace korvela {

void ConvertToArgb(const PixelArray& indices, uint32_t* argb) {
  static constexpr auto kArgb = [] {
    std::array<uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | kPalette[i & 15];
    return table;
  }();
  for (int i = 0; i < kPixelCount; ++i) argb[i] = kArgb[indices[i]];
}

}  // namespace korvela
