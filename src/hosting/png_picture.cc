// The PNG writer: the pixels turned into RGB rows and encoded by stb_image_write.
#include "hosting/png_picture.h"

#include <vector>

#include "machine/palette.h"

// The encoder alone, into memory: the callers open their files themselves (the game creates its
// pictures exclusively, which stdio cannot ask for everywhere), and its functions stay private to
// this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace korvela {
namespace {

constexpr int kChannels = 3;

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

// The picture whose pixel i is colour_of(i), as 0xRRGGBB in its low 24 bits, into the PNG's
// bytes.
template <typename ColourOf>
std::string Encode(int width, int height, ColourOf colour_of) {
  if (width <= 0 || height <= 0) return {};
  const size_t count = static_cast<size_t>(width) * height;
  std::vector<uint8_t> rgb(count * kChannels);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t colour = colour_of(i);
    rgb[i * kChannels] = static_cast<uint8_t>(colour >> 16);
    rgb[i * kChannels + 1] = static_cast<uint8_t>(colour >> 8);
    rgb[i * kChannels + 2] = static_cast<uint8_t>(colour);
  }
  std::string png;
  if (stbi_write_png_to_func(Append, &png, width, height, kChannels, rgb.data(),
                             width * kChannels) == 0) {
    return {};
  }
  return png;
}

}  // namespace

std::string EncodePng(int width, int height, const uint8_t* indices) {
  if (indices == nullptr) return {};
  return Encode(width, height, [indices](size_t i) { return kPalette[indices[i] & 15]; });
}

std::string EncodeArgbPng(int width, int height, const uint32_t* argb) {
  if (argb == nullptr) return {};
  return Encode(width, height, [argb](size_t i) { return argb[i]; });
}

}  // namespace korvela
