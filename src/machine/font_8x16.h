// The code page 437 glyphs of the text grid: 256 characters of 16 rows, the top row first and
// the leftmost pixel in the highest bit.
#pragma once

#include <array>
#include <cstdint>

namespace korvela {

extern const std::array<std::array<uint8_t, 16>, 256> kFont8x16;

}  // namespace korvela
