// The one PNG writer of the tools and the game: pictures as the bytes of 8-bit RGB PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace korvela {

// The PNG file's bytes for a width x height buffer of palette indices (row by row, top row
// first), in the exact colours of kPalette; indices above 15 wrap into the palette. Empty when
// the size is not positive or the encoder fails.
std::string EncodePng(int width, int height, const uint8_t* indices);
// The same for pixels as a window shows them, 0xAARRGGBB each; the alpha is left out.
std::string EncodeArgbPng(int width, int height, const uint32_t* argb);

}  // namespace korvela
