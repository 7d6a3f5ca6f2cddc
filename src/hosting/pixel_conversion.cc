// Palette indices into 32-bit pixels, two at a time from a table of colour pairs.
#include "hosting/pixel_conversion.h"

#include <bit>
#include <cstring>

#include "machine/palette.h"

namespace korvela {
namespace {

// Both orders are written as little-endian words.
static_assert(std::endian::native == std::endian::little);

constexpr uint32_t PixelOf(int index, PixelOrder order) {
  const Rgb rgb = RgbOf(index);
  const uint32_t alpha = 0xFF;
  if (order == PixelOrder::kArgb8888) {
    return alpha << 24 | uint32_t{rgb.red} << 16 | uint32_t{rgb.green} << 8 | rgb.blue;
  }
  return alpha << 24 | uint32_t{rgb.blue} << 16 | uint32_t{rgb.green} << 8 | rgb.red;
}

// Every pair of neighbouring indices as the two pixels it becomes, so a picture converts with one
// 8-byte store per pair of pixels; the first pixel of a pair is the low half of the word.
constexpr std::array<uint64_t, 256> PairTable(PixelOrder order) {
  std::array<uint64_t, 256> pairs{};
  for (int pair = 0; pair < 256; ++pair) {
    pairs[pair] = PixelOf(pair & 15, order) | uint64_t{PixelOf(pair >> 4, order)} << 32;
  }
  return pairs;
}

constexpr auto kArgbPairs = PairTable(PixelOrder::kArgb8888);
constexpr auto kRgbaPairs = PairTable(PixelOrder::kRgbaBytes);

}  // namespace

void ConvertPixels(const uint8_t* indices, int count, uint32_t* out, PixelOrder order) {
  const std::array<uint64_t, 256>& pairs = order == PixelOrder::kArgb8888 ? kArgbPairs : kRgbaPairs;
  for (int i = 0; i + 1 < count; i += 2) {
    const uint64_t pixels = pairs[(indices[i] & 15) | (indices[i + 1] & 15) << 4];
    std::memcpy(out + i, &pixels, sizeof pixels);
  }
}

}  // namespace korvela
