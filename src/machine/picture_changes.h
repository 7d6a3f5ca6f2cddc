// What the picture's readers need of its changes: one record of every change, read four ways.
// Its readers: the hand-over to the screen (ShownPicture takes the rows to copy), the pacing
// (PacedLoop compares the count of changes and of fills from poll to poll), the text grid
// (TextGrid reads each text row's band) and the artwork's memo (tile_art reads its grid's
// blocks).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace korvela {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kPixelCount = kScreenWidth * kScreenHeight;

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

// Every change of a pixel is recorded in one way, Record, with an area that holds all the pixels
// a call changed; a drawing call that writes a pixel's own value records nothing.
class PictureChanges {
 public:
  // The pixels from (x1, y1) to (x2, y2) are on the screen, in order.
  void Record(int x1, int y1, int x2, int y2) {
    rows_to_copy_.Add(y1, y2);
    ++count_;
    for (int band = y1 / kBandHeight; band <= y2 / kBandHeight; ++band) ++band_changes_[band];
    for (int by = BlockOf(y1); by <= BlockOf(y2); ++by) {
      for (int bx = BlockOf(x1); bx <= BlockOf(x2); ++bx) ++block_changes_[by * kBlockColumns + bx];
    }
  }
  // The whole picture was filled: a cleared screen begins a new screen of the game.
  void RecordFill() { ++fills_; }

  // For the hand-over to the screen: the rows changed since the last call, which takes them. A
  // new picture has them all, since no copy has shown it yet.
  RowSet TakeRowsToCopy() { return std::exchange(rows_to_copy_, RowSet()); }
  bool HasRowsToCopy() const { return !rows_to_copy_.Empty(); }

  // For the pacing: how many changes were recorded so far (a pass that leaves it as it was
  // changed no pixel), and how many times the whole picture has been filled.
  uint64_t count() const { return count_; }
  uint64_t fills() const { return fills_; }

  // For the text grid: each 16-pixel band of rows (one text row) counts the changes recorded in
  // it, the grid's own glyphs too, so the grid can tell that a cell still shows what it printed.
  static constexpr int kBandHeight = 16;
  static constexpr int kBands = kScreenHeight / kBandHeight;
  uint32_t BandChanges(int band) const { return band_changes_[band]; }

  // For the artwork: the sum of the counts of changes of the blocks (see below) that the area
  // from (x1, y1) to (x2, y2), on the screen and in order, reaches. The counts only grow, so the
  // same sum again means no pixel of the area changed. (Defined in picture.cc.)
  uint64_t AreaChanges(int x1, int y1, int x2, int y2) const;
  // The blocks lie along a grid of lines at every 40th column and row: each line's pixels between
  // two crossings, each crossing, and each 39 x 39 inside. Squares of 41 x 41 on the grid share
  // their edges with their neighbours, so the edges have blocks of their own.
  static constexpr int kGridStep = 40;
  static constexpr int kBlockColumns = 2 * kScreenWidth / kGridStep;
  static constexpr int kBlockRows = 2 * kScreenHeight / kGridStep;

 private:
  // A column's or a row's place among the blocks: a grid line, or the inside after it.
  static int BlockOf(int coordinate) {
    return 2 * (coordinate / kGridStep) + (coordinate % kGridStep != 0 ? 1 : 0);
  }

  RowSet rows_to_copy_ = RowSet::All();
  uint64_t count_ = 0;
  uint64_t fills_ = 0;
  std::array<uint32_t, kBands> band_changes_{};
  std::array<uint64_t, kBlockColumns * kBlockRows> block_changes_{};
};

}  // namespace korvela
