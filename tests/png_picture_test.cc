// The PNG writer: the file read back by a decoder of its own gives every palette colour exactly.
#include "hosting/png_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace korvela {
namespace {

// The default VGA colours, written out here rather than taken from the palette under test.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(PngPicture, EveryColourAndPlaceReadsBackExactly) {
  // A picture that is not square, with each index in many places, and 16 + 3 wrapping to 3.
  constexpr int kWidth = 37;
  constexpr int kHeight = 11;
  std::vector<uint8_t> indices(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) indices[i] = static_cast<uint8_t>((i * 7) % 19);
  const std::string png = EncodePng(kWidth, kHeight, indices.data());
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* rgb = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                       static_cast<int>(png.size()), &width, &height, &channels, 3);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  EXPECT_EQ(channels, 3);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const uint32_t want = kVga[indices[i] % 16];
    const uint32_t got = (uint32_t{rgb[i * 3]} << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
    ASSERT_EQ(got, want) << "pixel " << i;
  }
  stbi_image_free(rgb);
}

TEST(PngPicture, NoPictureNoFile) {
  const uint8_t pixel = 0;
  EXPECT_TRUE(EncodePng(0, 1, &pixel).empty());
  EXPECT_TRUE(EncodePng(1, -1, &pixel).empty());
  EXPECT_TRUE(EncodePng(1, 1, nullptr).empty());
}

}  // namespace
}  // namespace korvela
