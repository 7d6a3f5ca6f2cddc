// The byte-at-a-time work under the drawing primitives: setting, comparing and searching the
// bytes of a row a word at a time. Shared by the primitives and the flood fill, and by no one else.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "machine/picture.h"

namespace korvela::pixel_bytes {

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// A mask with the high bit set in the word's zero bytes (and perhaps in bytes above one).
constexpr uint64_t ZeroBytes(uint64_t word) {
  return (word - kEveryByte) & ~word & 0x8080808080808080ull;
}

// A mask with the high bit set in exactly the word's zero bytes.
constexpr uint64_t ExactZeroBytes(uint64_t word) {
  constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
  return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// Sets n bytes. The spans of the pictures are short (a cell is 41 pixels wide), where a few word
// stores beat a call to memset.
inline void FillBytes(uint8_t* bytes, uint8_t value, int n) {
  if (n > 64) {
    std::memset(bytes, value, n);
  } else if (n >= 8) {
    const uint64_t word = kEveryByte * value;
    for (int i = 0; i + 8 <= n; i += 8) std::memcpy(bytes + i, &word, sizeof word);
    std::memcpy(bytes + n - 8, &word, sizeof word);
  } else {
    for (int i = 0; i < n; ++i) bytes[i] = value;
  }
}

// For 8 <= n <= 64 bytes: whether any of them differs from the value, a word at a time, the last
// word (which may overlap the one before it) first. Given bytes it may write, it writes the value
// word by word as it reads them, so no read overlaps a wider store just made, which it would
// wait for. Every span goes through it, inlined: as a call it made the boxes 15 % dearer.
template <typename Byte>
[[gnu::always_inline]] inline bool WordsDiffer(Byte* bytes, uint8_t value, int n) {
  constexpr bool kWrite = !std::is_const_v<Byte>;
  const uint64_t word = kEveryByte * value;
  uint64_t old;
  std::memcpy(&old, bytes + n - 8, sizeof old);
  uint64_t differ = old ^ word;
  for (int i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&old, bytes + i, sizeof old);
    differ |= old ^ word;
    if constexpr (kWrite) std::memcpy(bytes + i, &word, sizeof word);
  }
  if constexpr (kWrite) std::memcpy(bytes + n - 8, &word, sizeof word);
  return differ != 0;
}

// Whether all n bytes already have the value. A long span (a whole row) is compared with itself
// one byte on, which the library does many bytes at a time and stops at the first difference.
inline bool AllBytes(const uint8_t* bytes, uint8_t value, int n) {
  if (n > 64) return bytes[0] == value && std::memcmp(bytes, bytes + 1, n - 1) == 0;
  if (n < 8) {
    uint8_t differ = 0;
    for (int i = 0; i < n; ++i) differ |= bytes[i] ^ value;
    return differ == 0;
  }
  return !WordsDiffer(bytes, value, n);
}

// Sets n bytes; whether any of them had another value. A span of a cell's width is compared and
// written in one go.
inline bool SetBytes(uint8_t* bytes, uint8_t value, int n) {
  if (n < 8 || n > 64) {
    if (AllBytes(bytes, value, n)) return false;
    FillBytes(bytes, value, n);
    return true;
  }
  return WordsDiffer(bytes, value, n);
}

}  // namespace korvela::pixel_bytes
