// Sharp scaling of the picture's copy: the taps of each target column and row, and the rows
// written from them, copied where they lie inside a block and blended where they straddle one.
#include "hosting/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace korvela {
namespace {

// Along a row a blend's weights are whole steps of 1 / 4096, down a column of 1 / 256: a blended
// byte is then never more than 1.1 from the exact blend. Down a column two rows already rounded
// are blended, two bytes of each pixel at once in 16-bit lanes, so the weight there has 8 bits.
constexpr uint32_t kAlongSteps = 4096;
constexpr uint32_t kDownSteps = 256;

// Along a row, a pixel's bytes two by two in the low halves of two words: bytes 0 and 2 at bits 0
// and 32 of the even word, 1 and 3 of the odd one, so that a sum of weighted bytes never carries
// into the next byte.
constexpr uint64_t kLaneBytes = 0x000000FF000000FFull;
inline uint64_t Even(uint32_t pixel) { return (pixel & 0xFFu) | uint64_t{pixel & 0xFF0000u} << 16; }
inline uint64_t Odd(uint32_t pixel) { return Even(pixel >> 8); }

// `a` and `b` blended along a row, `weight` steps of b.
inline uint32_t BlendAlong(uint32_t a, uint32_t b, uint32_t weight) {
  constexpr uint64_t kHalf = (kAlongSteps / 2) * (1 + (uint64_t{1} << 32));
  const uint64_t even = (Even(a) * (kAlongSteps - weight) + Even(b) * weight + kHalf) >> 12;
  const uint64_t odd = (Odd(a) * (kAlongSteps - weight) + Odd(b) * weight + kHalf) >> 12;
  const uint64_t e = even & kLaneBytes;
  const uint64_t o = odd & kLaneBytes;
  return static_cast<uint32_t>(e | e >> 16 | o << 8 | o >> 8);
}

// `a` and `b` blended down a column, `weight` steps of b: bytes 0 and 2, then 1 and 3, in the
// 16-bit lanes of a word.
inline uint32_t BlendDown(uint32_t a, uint32_t b, uint32_t weight) {
  constexpr uint32_t kLanes = 0x00FF00FFu;
  constexpr uint32_t kHalf = 0x00800080u;
  const uint32_t keep = kDownSteps - weight;
  const uint32_t even = ((a & kLanes) * keep + (b & kLanes) * weight + kHalf) >> 8 & kLanes;
  const uint32_t odd = ((a >> 8 & kLanes) * keep + (b >> 8 & kLanes) * weight + kHalf) & ~kLanes;
  return even | odd;
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::Taps(int target, int source, int multiple,
                                                    uint32_t steps) {
  // Target pixel i has its centre at (i + 1/2) * grown / target in the grown picture, whose
  // samples have theirs at j + 1/2: it lies between samples `base` and `base` + 1, at
  // ((2i + 1) * grown - target) / (2 * target) from the centre of `base`. Worked out in whole
  // numbers, so that at a whole multiple every centre lands on a sample exactly. The grown
  // picture is never smaller than the target, so `at` is never negative nor `base` past the end.
  const int64_t grown = int64_t{source} * multiple;
  const int64_t twice_target = 2 * int64_t{target};
  std::vector<Tap> taps(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) {
    const int64_t at = (2 * int64_t{i} + 1) * grown - target;
    const int64_t base = at / twice_target;
    const int first = static_cast<int>(base / multiple);
    const int second = static_cast<int>(std::min(base + 1, grown - 1) / multiple);
    // The second sample's weight, to the nearest step.
    const auto weight = static_cast<uint32_t>((2 * (at % twice_target) * steps + twice_target) /
                                              (2 * twice_target));
    // Both samples in one block, or one of them weighing nothing: that block alone.
    if (first == second || weight == 0) {
      taps[i] = {first, 0};
    } else if (weight >= steps) {
      taps[i] = {second, 0};
    } else {
      taps[i] = {first, weight};
    }
  }
  return taps;
}

void PictureScaler::SetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  const int multiple = std::max((width_ + kScreenWidth - 1) / kScreenWidth,
                                (height_ + kScreenHeight - 1) / kScreenHeight);
  columns_ = Taps(width_, kScreenWidth, multiple, kAlongSteps);
  rows_ = Taps(height_, kScreenHeight, multiple, kDownSteps);

  // Down the target, a row's first picture row and its last (the next one when it blends) never
  // go back up, so each picture row's target rows are one run, found in one sweep each way.
  first_reached_.resize(kScreenHeight);
  last_reached_.resize(kScreenHeight);
  int y = 0;
  for (int row = 0; row < kScreenHeight; ++row) {
    while (y < height_ && rows_[y].first + (rows_[y].weight != 0 ? 1 : 0) < row) ++y;
    first_reached_[row] = y;
  }
  y = height_ - 1;
  for (int row = kScreenHeight - 1; row >= 0; --row) {
    while (y >= 0 && rows_[y].first > row) --y;
    last_reached_[row] = y;
  }
  for (std::vector<uint32_t>& along : along_) along.resize(static_cast<size_t>(width_));
  along_row_[0] = along_row_[1] = -1;
}

const uint32_t* PictureScaler::Along(const uint32_t* picture, int row) {
  // Neighbouring rows have different parities, so a blend's two rows never push each other out.
  uint32_t* along = along_[row & 1].data();
  if (along_row_[row & 1] == row) return along;
  along_row_[row & 1] = row;
  const uint32_t* source = picture + row * kScreenWidth;
  // Most neighbours in the game's pictures are alike (the fills, the text's background), and a
  // blend of two alike is either.
  for (int x = 0; x < width_; ++x) {
    const Tap tap = columns_[x];
    const uint32_t a = source[tap.first];
    along[x] = tap.weight == 0 || a == source[tap.first + 1]
                   ? a
                   : BlendAlong(a, source[tap.first + 1], tap.weight);
  }
  return along;
}

void PictureScaler::ScaleRows(const uint32_t* picture, int first, int last, uint32_t* out,
                              int pitch) {
  // The picture may have changed since the last call.
  along_row_[0] = along_row_[1] = -1;
  const size_t bytes = static_cast<size_t>(width_) * sizeof *out;
  for (int y = first; y <= last; ++y, out += pitch) {
    const Tap tap = rows_[y];
    if (tap.weight == 0) {
      // Rows inside one block's height are alike: the row above, when it is one of them.
      const bool as_above =
          y > first && rows_[y - 1].weight == 0 && rows_[y - 1].first == tap.first;
      std::memcpy(out, as_above ? out - pitch : Along(picture, tap.first), bytes);
      continue;
    }
    const uint32_t* top = Along(picture, tap.first);
    const uint32_t* bottom = Along(picture, tap.first + 1);
    for (int x = 0; x < width_; ++x) {
      out[x] = top[x] == bottom[x] ? top[x] : BlendDown(top[x], bottom[x], tap.weight);
    }
  }
}

}  // namespace korvela
