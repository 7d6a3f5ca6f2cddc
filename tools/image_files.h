// The tools' picture files: PNG files by the game's own PNG writer, and Windows icon files of one
// palette-index picture as a 32-bit icon image.
#pragma once

#include <cstdint>
#include <string>

#include "machine/picture.h"

namespace korvela {

// The .ico file for a size x size buffer of palette indices (row by row, top row first), in the
// exact colours of kPalette, wholly opaque. Indices above 15 are taken modulo 16. Sizes from 1 to
// 256 pixels.
std::string EncodeIco(int size, const uint8_t* indices);

// Writes the file; false when the file cannot be written or the size is out of range.
bool WriteIco(const std::string& path, int size, const uint8_t* indices);

// Writes (or replaces) the PNG file; false when the file cannot be written or the size is not
// positive.
bool WritePng(const std::string& path, int width, int height, const uint8_t* indices);
// The whole 640 x 480 screen picture.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace korvela
