// The 640 x 480 picture of palette indices and the drawing primitives that paint it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvela {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kPixelCount = kScreenWidth * kScreenHeight;

using PixelArray = std::array<uint8_t, kPixelCount>;

// A one in each of a word's eight bytes: times a byte, that byte eight times over.
inline constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// A set of the picture's rows, one bit each: the rows a copy has yet to show.
class RowSet {
 public:
  static RowSet All() {
    RowSet all;
    all.Add(0, kScreenHeight - 1);
    return all;
  }
  void Add(int y) { words_[y / 64] |= uint64_t{1} << (y % 64); }
  // Rows y1 to y2, y1 <= y2: a mask for each word they reach.
  void Add(int y1, int y2) {
    // Most calls mark one text row, or part of one, which never crosses a word.
    if (y1 / 64 == y2 / 64) {
      words_[y1 / 64] |= (~uint64_t{0} >> (63 - y2 % 64)) & (~uint64_t{0} << (y1 % 64));
      return;
    }
    for (int word = y1 / 64; word <= y2 / 64; ++word) {
      const int low = std::max(y1 - word * 64, 0);
      const int high = std::min(y2 - word * 64, 63);
      words_[word] |= (~uint64_t{0} >> (63 - high)) & (~uint64_t{0} << low);
    }
  }
  bool Has(int y) const { return (words_[y / 64] >> (y % 64) & 1) != 0; }
  bool Empty() const {
    for (const uint64_t word : words_) {
      if (word != 0) return false;
    }
    return true;
  }
  RowSet& operator|=(const RowSet& other) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
    return *this;
  }
  bool operator==(const RowSet&) const = default;
  // Calls `run(first, last)` for every run of neighbouring rows in the set, from the top.
  template <typename Run>
  void ForEachRun(Run run) const {
    int y = 0;
    while (y < kScreenHeight) {
      // Words with no row in them are passed over whole.
      const uint64_t ahead = words_[y / 64] >> (y % 64);
      if (ahead == 0) {
        y = (y / 64 + 1) * 64;
        continue;
      }
      y += std::countr_zero(ahead);
      const int first = y;
      // The run's rows, a word at a time: it goes on into the next word when it fills this one
      // to its end.
      for (;;) {
        const int in_word = std::countr_one(words_[y / 64] >> (y % 64));
        y += in_word;
        if (in_word == 0 || y % 64 != 0 || y >= kScreenHeight) break;
      }
      run(first, y - 1);
      // The row after the run is not in the set.
      ++y;
    }
  }

 private:
  std::array<uint64_t, (kScreenHeight + 63) / 64> words_{};
};

// Every public primitive clips once at its top: pixels off the screen are skipped, never wrapped.
class Picture {
 public:
  Picture();

  uint8_t At(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const PixelArray& pixels() const { return pixels_; }
  // For a caller that writes pixels itself and marks what it changed.
  uint8_t* Row(int y) { return &pixels_[y * kScreenWidth]; }

  // Every change of a pixel is recorded in one way: RecordChange, with an area that holds all the
  // pixels a call changed. A drawing call that writes a pixel's own value records nothing. The
  // record is read in four ways, each for its own reader.
  //
  // A caller that writes pixels itself through Row() records what it changed (the text grid's
  // glyphs). The pixels from (x1, y1) to (x2, y2) are on the screen, in order.
  void RecordChange(int x1, int y1, int x2, int y2) {
    rows_to_copy_.Add(y1, y2);
    ++change_count_;
    for (int band = y1 / kBandHeight; band <= y2 / kBandHeight; ++band) ++band_changes_[band];
    for (int by = BlockOf(y1); by <= BlockOf(y2); ++by) {
      for (int bx = BlockOf(x1); bx <= BlockOf(x2); ++bx) ++block_changes_[by * kBlockColumns + bx];
    }
  }

  // For the hand-over to the screen: the rows changed since the last call, which takes them. A
  // new picture has them all, since no copy has shown it yet.
  RowSet TakeRowsToCopy();
  bool HasRowsToCopy() const { return !rows_to_copy_.Empty(); }

  // For the pacing: how many changes were recorded so far. A pass that leaves it as it was
  // changed no pixel.
  uint64_t change_count() const { return change_count_; }
  // For the pacing too: how many times the whole picture has been filled. A cleared screen
  // begins a new screen of the game.
  uint64_t fills() const { return fills_; }

  // For the text grid: each 16-pixel band of rows (one text row) counts the changes recorded in
  // it, the grid's own glyphs too, so the grid can tell that a cell still shows what it printed.
  static constexpr int kBandHeight = 16;
  static constexpr int kBands = kScreenHeight / kBandHeight;
  uint32_t BandChanges(int band) const { return band_changes_[band]; }

  // For the artwork: the picture in blocks along a grid of lines at every 40th column and row:
  // each line's pixels between two crossings, each crossing, and each 39 x 39 inside. Squares of
  // 41 x 41 on the grid share their edges with their neighbours, so the edges have blocks of
  // their own. The sum of the counts of changes of the blocks that the area from (x1, y1) to
  // (x2, y2) (on the screen, in order) reaches: they only grow, so the same sum again means no
  // pixel of the area changed.
  static constexpr int kGridStep = 40;
  static constexpr int kBlockColumns = 2 * kScreenWidth / kGridStep;
  static constexpr int kBlockRows = 2 * kScreenHeight / kGridStep;
  uint64_t AreaChanges(int x1, int y1, int x2, int y2) const;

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
  // A column's or a row's place among the blocks: a grid line, or the inside after it.
  static int BlockOf(int coordinate) {
    return 2 * (coordinate / kGridStep) + (coordinate % kGridStep != 0 ? 1 : 0);
  }

  PixelArray pixels_{};
  RowSet rows_to_copy_ = RowSet::All();
  uint64_t change_count_ = 0;
  uint64_t fills_ = 0;
  std::array<uint32_t, kBands> band_changes_{};
  std::array<uint64_t, kBlockColumns * kBlockRows> block_changes_{};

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
