// The flood fill: a span fill that marks its runs while it works, in a fill of any colour.
#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/picture.h"
#include "machine/pixel_bytes.h"

namespace korvela {
namespace {

using pixel_bytes::AllBytes;
using pixel_bytes::ExactZeroBytes;
using pixel_bytes::FillBytes;
using pixel_bytes::OnScreen;
using pixel_bytes::ZeroBytes;

// The value the flood fill marks its runs with while it works; the palette ends at 15.
constexpr uint8_t kFillMarker = 0x10;

}  // namespace

// What the fill tells apart: the pixels it may still paint (open) from the border colour and
// the marker of the runs it has painted, which is the border colour itself in a fill of its own
// border colour.
template <bool kSelfBounded>
struct Picture::FillBounds {
  FillBounds(uint8_t fill, uint8_t border)
      : fill(fill),
        border(border),
        marker(kSelfBounded ? border : kFillMarker),
        border_bytes(kEveryByte * border),
        marker_bytes(kEveryByte * marker) {}

  bool Open(uint8_t pixel) const { return pixel != border && (kSelfBounded || pixel != marker); }

  // The first pixel at or right of the column that is not open, eight pixels at a time: the
  // lowest byte that a zero-byte mask flags is always a true match.
  int RunEnd(const uint8_t* line, int column) const {
    for (; column + 8 <= kScreenWidth; column += 8) {
      uint64_t word;
      std::memcpy(&word, line + column, sizeof word);
      uint64_t closed = ZeroBytes(word ^ border_bytes);
      if constexpr (!kSelfBounded) closed |= ZeroBytes(word ^ marker_bytes);
      if (closed != 0) return column + std::countr_zero(closed) / 8;
    }
    while (column < kScreenWidth && Open(line[column])) ++column;
    return column;
  }

  // The first open pixel from the column to `last`, eight pixels at a time; last + 1 if none.
  int OpenFrom(const uint8_t* line, int column, int last) const {
    for (; column + 8 <= last + 1; column += 8) {
      uint64_t word;
      std::memcpy(&word, line + column, sizeof word);
      uint64_t closed = ExactZeroBytes(word ^ border_bytes);
      if constexpr (!kSelfBounded) closed |= ExactZeroBytes(word ^ marker_bytes);
      const uint64_t open = ~closed & 0x8080808080808080ull;
      if (open != 0) return column + std::countr_zero(open) / 8;
    }
    while (column <= last && !Open(line[column])) ++column;
    return column;
  }

  // A fill in its own border colour: paints the open pixels from the column on, eight at a time
  // as it finds them, up to the first closed one, whose column it returns. Each word is read
  // before it is written, and the closed word keeps its bytes from that pixel on.
  int PaintRun(uint8_t* line, int column) const {
    static_assert(kSelfBounded);
    for (; column + 8 <= kScreenWidth; column += 8) {
      uint64_t word;
      std::memcpy(&word, line + column, sizeof word);
      const uint64_t closed = ZeroBytes(word ^ border_bytes);
      if (closed != 0) {
        const int open_bytes = std::countr_zero(closed) / 8;
        const uint64_t painted = open_bytes == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * open_bytes);
        word = (word & ~painted) | (border_bytes & painted);
        std::memcpy(line + column, &word, sizeof word);
        return column + open_bytes;
      }
      std::memcpy(line + column, &border_bytes, sizeof border_bytes);
    }
    for (; column < kScreenWidth && Open(line[column]); ++column) line[column] = border;
    return column;
  }

  // A fill in its own border colour: when the pixels left and right of the columns are closed
  // (or off the screen) and every pixel between them is open, paints those and says so; changes
  // nothing otherwise.
  bool PaintWholeRun(uint8_t* line, int left, int right) const {
    static_assert(kSelfBounded);
    if ((left > 0 && line[left - 1] != border) ||
        (right + 1 < kScreenWidth && line[right + 1] != border)) {
      return false;
    }
    const int n = right - left + 1;
    uint8_t* const run = line + left;
    if (n < 8) {
      for (int i = 0; i < n; ++i) {
        if (run[i] == border) return false;
      }
      for (int i = 0; i < n; ++i) run[i] = border;
      return true;
    }
    // Words from the left and one that ends at the run's end, perhaps overlapping the last.
    uint64_t word;
    std::memcpy(&word, run + n - 8, sizeof word);
    uint64_t closed = ZeroBytes(word ^ border_bytes);
    for (int i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, run + i, sizeof word);
      closed |= ZeroBytes(word ^ border_bytes);
    }
    if (closed != 0) return false;
    FillBytes(run, border, n);
    return true;
  }

  uint8_t fill, border, marker;
  uint64_t border_bytes, marker_bytes;
};

// A list of the fill's, held in locals while the fill runs: every byte the fill stores might
// alias a vector's own pointers, which it would then read again after each store. The vector is
// the list's storage, grown as needed, so no item is ever dropped.
template <typename Item>
class Picture::FillList {
 public:
  explicit FillList(std::vector<Item>& storage)
      : storage_(storage), items_(storage.data()), capacity_(storage.size()) {}

  void Push(const Item& item) {
    if (size_ == capacity_) {
      items_ = Grown(storage_, size_);
      capacity_ = storage_.size();
    }
    items_[size_++] = item;
  }
  Item Pop() { return items_[--size_]; }
  bool Empty() const { return size_ == 0; }
  const Item* begin() const { return items_; }
  const Item* end() const { return items_ + size_; }

 private:
  // Room for twice the items, keeping those there; the storage's new place.
  static Item* Grown(std::vector<Item>& storage, std::size_t size) {
    storage.resize(std::max<std::size_t>(2 * size, 256));
    return storage.data();
  }

  std::vector<Item>& storage_;
  Item* items_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// A work item (row, left, right, direction): the row before it, row - direction, was painted
// from left to right; the row itself is to be explored. The bounds come as a copy of their own,
// which the painting of pixels cannot change, so they stay in registers.
template <bool kSelfBounded>
void Picture::ExploreFillRow(const FillWork& work, FillBounds<kSelfBounded> bounds,
                             FillList<FillWork>& work_list, FillList<FillRun>& runs,
                             FillChanges& changed) {
  const auto [row, parent_left, parent_right, direction] = work;
  auto push = [&work_list](int next_row, int left, int right, int next_direction) {
    if (next_row < 0 || next_row >= kScreenHeight) return;
    work_list.Push({next_row, left, right, next_direction});
  };
  uint8_t* line = pixels_.data() + row * kScreenWidth;

  int column = parent_left;
  while (column >= 0 && bounds.Open(line[column])) --column;
  bool in_run = column < parent_left;
  int run_start = column + 1;
  if (in_run) {
    // The run reaches left beyond its parent, so it may turn back round the parent's end.
    if (run_start < parent_left) push(row - direction, run_start, parent_left - 1, -direction);
    column = parent_left + 1;
  }
  for (;;) {
    if (in_run) {
      if constexpr (kSelfBounded) {
        // It paints only pixels of other colours, so every run it paints changes its row.
        column = bounds.PaintRun(line, run_start);
        changed.Add(row, run_start, column - 1);
      } else {
        // A run that shows the fill's colour already is painted back as it was.
        column = bounds.RunEnd(line, column);
        if (!AllBytes(line + run_start, bounds.fill, column - run_start)) {
          changed.Add(row, run_start, column - 1);
        }
        FillBytes(line + run_start, bounds.marker, column - run_start);
        runs.Push({row, run_start, column});
      }
      push(row + direction, run_start, column - 1, direction);
      if (column > parent_right + 1) {
        push(row - direction, parent_right + 1, column - 1, -direction);
      }
    }
    // Step over the closed pixel and look for the next open one under the parent.
    column = bounds.OpenFrom(line, column + 1, parent_right);
    if (column > parent_right) break;
    run_start = column;
    in_run = true;
  }
}

// Each work item is a run just painted and the row still to explore beside it, so a row is
// scanned again only where a run reaches past its parent. A fill not in its own border colour
// then gives its marked runs the fill's colour.
template <bool kSelfBounded>
Picture::FillChanges Picture::FillFrom(int x, int y, FillBounds<kSelfBounded> bounds) {
  FillChanges changed;
  FillList<FillWork> work_list(fill_work_);
  FillList<FillRun> runs(fill_runs_);
  // The seed's row is explored first, as if painted from the row below; the row below it is
  // explored as if painted from the seed's row.
  if (y + 1 < kScreenHeight) work_list.Push({y + 1, x, x, 1});
  work_list.Push({y, x, x, -1});
  while (!work_list.Empty()) {
    FillWork work = work_list.Pop();
    if constexpr (kSelfBounded) {
      // A row whose one run lies exactly under its parent's, closed at both ends, is painted
      // whole, and the fill goes on to the next row as the row's own work item would: a fill
      // of a plain square does little else.
      while (
          work.row >= 0 && work.row < kScreenHeight &&
          bounds.PaintWholeRun(pixels_.data() + work.row * kScreenWidth, work.left, work.right)) {
        changed.Add(work.row, work.left, work.right);
        work.row += work.direction;
      }
      if (work.row < 0 || work.row >= kScreenHeight) continue;
    }
    ExploreFillRow(work, bounds, work_list, runs, changed);
  }
  for (const FillRun& run : runs) {
    FillBytes(pixels_.data() + run.row * kScreenWidth + run.left, bounds.fill, run.end - run.left);
  }
  return changed;
}

// A span fill. Pixels of the fill colour are no boundary, so they cannot tell the fill what it
// has painted already: it marks its runs with a value outside the palette while it works and
// gives them their colour at the end.
void Picture::FloodFill(int x, int y, int fill, int border) {
  if (!OnScreen(x, y)) return;
  const auto border_color = static_cast<uint8_t>(border);
  if (pixels_[y * kScreenWidth + x] == border_color) return;
  const auto fill_color = static_cast<uint8_t>(fill);
  const FillChanges changed = fill_color == border_color
                                  ? FillFrom(x, y, FillBounds<true>(fill_color, border_color))
                                  : FillFrom(x, y, FillBounds<false>(fill_color, border_color));
  changed.rows.ForEachRun(
      [&](int first, int last) { RecordChange(changed.left, first, changed.right, last); });
}

}  // namespace korvela
