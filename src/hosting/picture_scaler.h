// The picture's own scaler: a copy of 32-bit pixels brought to a target of any size in device
// pixels, sharp, writing only the target rows that the copy's changed rows reach.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/picture.h"

namespace korvela {

// Sharp scaling by its definition: the picture grown by the smallest whole multiple k that
// reaches the target both ways, every pixel a k x k block, then sampled at each target pixel's
// centre with linear filtering. So only a target pixel that straddles a block's edge blends; at a
// whole multiple none does and the result is exactly nearest-neighbour; below 1 x, k is 1 and it
// is plain linear shrinking. Each of a pixel's four bytes is blended on its own, so any byte
// order serves (the window's ARGB words, the page's RGBA bytes).
//
// The taps of every target column and row are worked out once per size. A picture row is taken
// along the target's columns once; a target row inside a block's height is then a copy of it, and
// one that straddles a block's edge blends two of them byte by byte.
class PictureScaler {
 public:
  PictureScaler() { SetSize(kScreenWidth, kScreenHeight); }

  // The target's size, both at least 1.
  void SetSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Calls `band(first, last)` for each run of target rows that the picture rows `rows` reach,
  // from the top; runs that touch or overlap are one.
  template <typename Band>
  void ForEachBand(const RowSet& rows, Band band) const {
    int first = 0;
    int last = -2;
    rows.ForEachRun([&](int top, int bottom) {
      const int from = first_reached_[top];
      const int to = last_reached_[bottom];
      if (from > to) return;
      if (from > last + 1) {
        if (last >= first) band(first, last);
        first = from;
      }
      last = to;
    });
    if (last >= first) band(first, last);
  }

  // Writes the target rows `first` to `last` from `picture` (kPixelCount pixels): row `first` at
  // `out`, each next row `pitch` pixels further.
  void ScaleRows(const uint32_t* picture, int first, int last, uint32_t* out, int pitch);

 private:
  // Where a target column or row samples the picture: at `first` alone, or blended with the one
  // after it by `weight` out of the axis's steps (4096 along a row, 256 down a column).
  struct Tap {
    int first = 0;
    uint32_t weight = 0;
  };

  static std::vector<Tap> Taps(int target, int source, int multiple, uint32_t steps);
  // One picture row along the target's columns, rounded; worked out once for all the target rows
  // that sample it.
  const uint32_t* Along(const uint32_t* picture, int row);

  int width_ = 0;
  int height_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // For each picture row, the first and last target rows that sample it; first > last for a row
  // that a small target passes over.
  std::vector<int> first_reached_;
  std::vector<int> last_reached_;
  // The last two picture rows taken along the columns, by the row's parity: a target row that
  // blends two picture rows needs both.
  std::vector<uint32_t> along_[2];
  int along_row_[2] = {-1, -1};
};

}  // namespace korvela
