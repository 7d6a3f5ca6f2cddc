// The 640 x 480 picture of palette indices and the drawing primitives that paint it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvela {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kPixelCount = kScreenWidth * kScreenHeight;

using PixelArray = std::array<uint8_t, kPixelCount>;

// A one in each of a word's eight bytes: times a byte, that byte eight times over.
inline constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Every public primitive clips once at its top: pixels off the screen are skipped, never wrapped.
class Picture {
 public:
  Picture();

  uint8_t At(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const PixelArray& pixels() const { return pixels_; }
  uint8_t* Row(int y) { return &pixels_[y * kScreenWidth]; }

  // Whether anything was drawn since the last call; a host copies only a picture that changed.
  bool TakeChanged();
  void MarkChanged() { changed_ = true; }

  // Each 16-pixel band of rows (one text row) counts the drawing that may have changed it, so the
  // text grid can tell that a cell still shows the glyph it printed there.
  static constexpr int kBandHeight = 16;
  static constexpr int kBands = kScreenHeight / kBandHeight;
  uint32_t BandVersion(int band) const { return band_versions_[band]; }
  // Rows y1 to y2 (on the screen, y1 <= y2) may have changed.
  void TouchRows(int y1, int y2);

  void Fill(int color);
  void Dot(int x, int y, int color);
  // One pixel per step of the longer axis (vertical when the axes are equal); the other
  // coordinate is the nearest integer, halves away from zero; both ends are drawn.
  void Line(int x1, int y1, int x2, int y2, int color);
  // The four edges from corner to corner; the corners may come in either order.
  void Box(int x1, int y1, int x2, int y2, int color);
  void FilledBox(int x1, int y1, int x2, int y2, int color);
  // Paints the seed and every pixel reached by left, right, up and down steps over pixels that do
  // not have the border colour. Pixels of the fill colour do not stop it. Nothing happens when the
  // seed has the border colour.
  void FloodFill(int x, int y, int fill, int border);
  // A closed, 8-connected outline of the radius, so a fill seeded inside stays inside.
  void Circle(int cx, int cy, int radius, int color);

 private:
  // Callers clip.
  void Span(int x1, int x2, int y, uint8_t color);

  PixelArray pixels_{};
  bool changed_ = true;
  std::array<uint32_t, kBands> band_versions_{};

  // The flood fill's work list and the runs it painted, kept to spare allocations.
  struct FillWork {
    int row, left, right, direction;
  };
  struct FillRun {
    int row, left, end;
  };
  std::vector<FillWork> fill_work_;
  std::vector<FillRun> fill_runs_;

  // What the fill tells apart: the pixels it may still paint from the border and its own runs.
  struct FillBounds;
  // The rows a fill reached.
  struct RowRange {
    int top, bottom;
  };
  // Marks every run the fill reaches from the seed, and keeps the runs to paint where the
  // marker is not already the fill's colour. Callers clip.
  [[gnu::always_inline]] inline RowRange MarkFillRuns(int x, int y, FillBounds bounds,
                                                      bool keep_runs);
  // Marks the runs of one row under a run painted beside it, and adds the rows beside them. The
  // fill's inner loop: inlined into it.
  [[gnu::always_inline]] inline void ExploreFillRow(const FillWork& work, FillBounds bounds,
                                                    bool keep_runs, RowRange& reached);
};

}  // namespace korvela
