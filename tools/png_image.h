// A small PNG writer with no dependencies: palette-index pictures saved as 8-bit RGB files.
#pragma once

#include <cstdint>
#include <string>

#include "machine/picture.h"

namespace korvela {

// The PNG file for a width x height buffer of palette indices (row by row, top row first), in
// the exact colours of kPalette. Indices above 15 are taken modulo 16.
std::string EncodePng(int width, int height, const uint8_t* indices);

// Writes the file; false when the file cannot be written or the size is not positive.
bool WritePng(const std::string& path, int width, int height, const uint8_t* indices);
// The whole 640 x 480 screen picture.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace korvela
