// The one place where palette indices become the window's 32-bit pixels.
#include "screen/palette.h"

#include <bit>
#include <cstring>

namespace korvela {
namespace {

// Every pair of neighbouring indices as the two pixels it becomes, so a frame converts with one
// 8-byte store per pair of pixels. Indices above 15 do not occur; they wrap into the palette.
constexpr auto kPixelPairs = [] {
  std::array<uint64_t, 256> pairs{};
  for (int pair = 0; pair < 256; ++pair) {
    const uint64_t first = 0xFF000000u | kPalette[pair & 15];
    const uint64_t second = 0xFF000000u | kPalette[pair >> 4];
    pairs[pair] = first | second << 32;
  }
  return pairs;
}();

}  // namespace

void ConvertToArgb(const PixelArray& indices, uint32_t* argb) {
  static_assert(kPixelCount % 2 == 0);
  // The first pixel of a pair is the low half of the word.
  static_assert(std::endian::native == std::endian::little);
  for (int i = 0; i < kPixelCount; i += 2) {
    const uint64_t pixels = kPixelPairs[(indices[i] & 15) | (indices[i + 1] & 15) << 4];
    std::memcpy(argb + i, &pixels, sizeof pixels);
  }
}

}  // namespace korvela
