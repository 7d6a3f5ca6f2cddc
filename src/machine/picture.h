// The 640 x 480 picture of palette indices and the drawing primitives that paint it, with the
// record of its changes beside the pixels.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/picture_changes.h"

namespace korvela {

using PixelArray = std::array<uint8_t, kPixelCount>;

// A one in each of a word's eight bytes: times a byte, that byte eight times over.
inline constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Every public primitive clips once at its top: pixels off the screen are skipped, never wrapped.
class Picture {
 public:
  Picture();

  uint8_t At(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const PixelArray& pixels() const { return pixels_; }
  // For a caller that writes pixels itself and marks what it changed.
  uint8_t* Row(int y) { return &pixels_[y * kScreenWidth]; }

  // The record of what changed, for the picture's readers (see picture_changes.h). A caller that
  // writes pixels itself through Row() records what it changed there (the text grid's glyphs).
  const PictureChanges& changes() const { return changes_; }
  PictureChanges& changes() { return changes_; }

  void Fill(int color);
  void Dot(int x, int y, int color);
  // One pixel per step of the longer axis (vertical when the axes are equal); the other
  // coordinate is the nearest integer, halves away from zero; both ends are drawn.
  void Line(int x1, int y1, int x2, int y2, int color);
  // The four edges from corner to corner; the corners may come in either order.
  void Box(int x1, int y1, int x2, int y2, int color);
  void FilledBox(int x1, int y1, int x2, int y2, int color);
  // The `size` x `size` square with its corner at (x, y), wholly on the screen, painted with the
  // pixels given row after row.
  void Stamp(int x, int y, const uint8_t* pixels, int size);
  // Paints the seed and every pixel reached by left, right, up and down steps over pixels that do
  // not have the border colour. Pixels of the fill colour do not stop it. Nothing happens when the
  // seed has the border colour.
  void FloodFill(int x, int y, int fill, int border);
  // A closed, 8-connected outline of the radius, so a fill seeded inside stays inside.
  void Circle(int cx, int cy, int radius, int color);
  // Rows `from` to `from + count - 1` move up to row `to` (to < from); the rows they leave keep
  // their pixels. Rows on the screen only.
  void MoveRowsUp(int to, int from, int count);

 private:
  // Callers clip. Whether any pixel changed.
  bool Span(int x1, int x2, int y, uint8_t color);
  bool Put(int x, int y, uint8_t color);
  class ChangedRuns;
  void RecordChange(int x1, int y1, int x2, int y2) { changes_.Record(x1, y1, x2, y2); }

  PixelArray pixels_{};
  PictureChanges changes_;

  // The storage of the flood fill's work list and of the runs it marked, kept to spare
  // allocations.
  struct FillWork {
    int row, left, right, direction;
  };
  struct FillRun {
    int row, left, end;
  };
  std::vector<FillWork> fill_work_;
  std::vector<FillRun> fill_runs_;

  // What the fill tells apart: the pixels it may still paint from the border and its own runs.
  // A fill in its own border colour (`kSelfBounded`) closes every pixel it paints, so it paints
  // them at once and needs no marker.
  template <bool kSelfBounded>
  struct FillBounds;
  // One of the fill's lists, kept in locals while the fill runs.
  template <typename Item>
  class FillList;
  // The rows where a fill changed a pixel, and the columns from the leftmost to the rightmost
  // pixel it changed.
  struct FillChanges {
    RowSet rows;
    int left = kScreenWidth;
    int right = -1;
    void Add(int row, int run_left, int run_right) {
      rows.Add(row);
      left = std::min(left, run_left);
      right = std::max(right, run_right);
    }
  };
  // Paints every run the fill reaches from the seed; what it changed. Callers clip.
  template <bool kSelfBounded>
  [[gnu::always_inline]] inline FillChanges FillFrom(int x, int y, FillBounds<kSelfBounded> bounds);
  // Marks the runs of one row under a run painted beside it, and adds the rows beside them. The
  // fill's inner loop: inlined into it.
  template <bool kSelfBounded>
  [[gnu::always_inline]] inline void ExploreFillRow(const FillWork& work,
                                                    FillBounds<kSelfBounded> bounds,
                                                    FillList<FillWork>& work_list,
                                                    FillList<FillRun>& runs, FillChanges& changed);
};

}  // namespace korvela
