// The PNG writer: the palette indices turned into RGB rows and encoded by stb_image_write.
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

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

}  // namespace

std::string EncodePng(int width, int height, const uint8_t* indices) {
  if (width <= 0 || height <= 0 || indices == nullptr) return {};
  constexpr int kChannels = 3;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * kChannels);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const Rgb colour = RgbOf(indices[i]);
    rgb[i * kChannels] = colour.red;
    rgb[i * kChannels + 1] = colour.green;
    rgb[i * kChannels + 2] = colour.blue;
  }
  std::string png;
  if (stbi_write_png_to_func(Append, &png, width, height, kChannels, rgb.data(),
                             width * kChannels) == 0) {
    return {};
  }
  return png;
}

}  // namespace korvela
