// Keys the tests and benchmarks type that the game itself never names, with the codes a PC BIOS
// gives them.
#pragma once

#include "machine/key_buffer.h"

namespace korvela {

inline constexpr Key kEscapeKey{27, 1};
inline constexpr Key kSpaceKey{32, 57};

}  // namespace korvela
