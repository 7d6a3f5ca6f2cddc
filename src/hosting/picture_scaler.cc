// Sharp scaling of the picture's copy: the taps of each target column and row, and the rows
// written from them, copied where they lie inside a block and blended where they straddle one.
#include "hosting/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace korvela {
namespace {

// A blend's weights are whole steps of 1 / 4096, fine enough that a blended byte is never more
// than 0.6 from the exact blend, and coarse enough that weighting along both axes stays within
// 32 bits: 255 * 4096 * 4096 plus a half.
constexpr uint32_t kWeightOne = 4096;
constexpr int kOnceShift = 12;
constexpr int kTwiceShift = 24;

// A pixel's bytes two by two, in the low halves of two words: bytes 0 and 2 at bits 0 and 32 of
// the even word, 1 and 3 of the odd one, so that a sum of weighted bytes never carries into the
// next byte.
constexpr uint64_t kLaneBytes = 0x000000FF000000FFull;
inline uint64_t Even(uint32_t pixel) { return (pixel & 0xFFu) | uint64_t{pixel & 0xFF0000u} << 16; }
inline uint64_t Odd(uint32_t pixel) { return Even(pixel >> 8); }

// The pixel back from its two words, weighted by 1 << `shift`, rounded halves up.
inline uint32_t Pixel(uint64_t even, uint64_t odd, int shift) {
  const uint64_t half = (uint64_t{1} << (shift - 1)) * (1 + (uint64_t{1} << 32));
  even = (even + half) >> shift & kLaneBytes;
  odd = (odd + half) >> shift & kLaneBytes;
  return static_cast<uint32_t>(even | even >> 16 | odd << 8 | odd >> 8);
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::Taps(int target, int source, int multiple) {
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
    const auto weight = static_cast<uint32_t>(
        (2 * (at % twice_target) * kWeightOne + twice_target) / (2 * twice_target));
    // Both samples in one block, or one of them weighing nothing: that block alone.
    if (first == second || weight == 0) {
      taps[i] = {first, 0};
    } else if (weight >= kWeightOne) {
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
  columns_ = Taps(width_, kScreenWidth, multiple);
  rows_ = Taps(height_, kScreenHeight, multiple);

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
  for (std::vector<uint64_t>& along : along_) along.resize(2 * static_cast<size_t>(width_));
  along_row_[0] = along_row_[1] = -1;
}

const uint64_t* PictureScaler::Along(const uint32_t* picture, int row) {
  // Neighbouring rows have different parities, so a blend's two rows never push each other out.
  uint64_t* along = along_[row & 1].data();
  if (along_row_[row & 1] == row) return along;
  along_row_[row & 1] = row;
  const uint32_t* source = picture + row * kScreenWidth;
  for (int x = 0; x < width_; ++x) {
    const Tap tap = columns_[x];
    const uint32_t a = source[tap.first];
    if (tap.weight == 0) {
      along[2 * x] = Even(a) * kWeightOne;
      along[2 * x + 1] = Odd(a) * kWeightOne;
      continue;
    }
    const uint32_t b = source[tap.first + 1];
    along[2 * x] = Even(a) * (kWeightOne - tap.weight) + Even(b) * tap.weight;
    along[2 * x + 1] = Odd(a) * (kWeightOne - tap.weight) + Odd(b) * tap.weight;
  }
  return along;
}

void PictureScaler::WriteRow(const uint32_t* source, uint32_t* out) const {
  for (int x = 0; x < width_; ++x) {
    const Tap tap = columns_[x];
    const uint32_t a = source[tap.first];
    if (tap.weight == 0) {
      out[x] = a;
      continue;
    }
    const uint32_t b = source[tap.first + 1];
    out[x] = Pixel(Even(a) * (kWeightOne - tap.weight) + Even(b) * tap.weight,
                   Odd(a) * (kWeightOne - tap.weight) + Odd(b) * tap.weight, kOnceShift);
  }
}

void PictureScaler::ScaleRows(const uint32_t* picture, int first, int last, uint32_t* out,
                              int pitch) {
  // The picture may have changed since the last call.
  along_row_[0] = along_row_[1] = -1;
  for (int y = first; y <= last; ++y, out += pitch) {
    const Tap tap = rows_[y];
    if (tap.weight == 0) {
      // Rows inside one block's height are alike: the row above, when it is one of them.
      const bool as_above =
          y > first && rows_[y - 1].weight == 0 && rows_[y - 1].first == tap.first;
      if (as_above) {
        std::memcpy(out, out - pitch, static_cast<size_t>(width_) * sizeof *out);
      } else {
        WriteRow(picture + tap.first * kScreenWidth, out);
      }
      continue;
    }
    const uint64_t* top = Along(picture, tap.first);
    const uint64_t* bottom = Along(picture, tap.first + 1);
    const uint64_t top_weight = kWeightOne - tap.weight;
    for (int x = 0; x < width_; ++x) {
      out[x] = Pixel(top[2 * x] * top_weight + bottom[2 * x] * tap.weight,
                     top[2 * x + 1] * top_weight + bottom[2 * x + 1] * tap.weight, kTwiceShift);
    }
  }
}

}  // namespace korvela
