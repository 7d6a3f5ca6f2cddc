// The drawing primitives: dots, lines, boxes, the flood fill and the circle, all clipped.
#include "machine/picture.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace korvela {
namespace {

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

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

// The value the flood fill marks its runs with while it works; the palette ends at 15.
constexpr uint8_t kFillMarker = 0x10;

// The nearest integers to (start * steps + delta * i) / steps for i = 0, 1, 2 and on, halves
// away from zero (steps > 0, |delta| <= steps). The quotient and its remainder move on by delta
// at each step, by at most one whole step, so no step divides.
class RoundedSteps {
 public:
  RoundedSteps(int start, int delta, int steps) : quotient_(start), delta_(delta), steps_(steps) {}

  // A half rounds up above zero and down below it; the quotient (rounded down) tells the sign.
  int Value() const {
    const bool up = 2 * remainder_ > steps_ || (2 * remainder_ == steps_ && quotient_ >= 0);
    return static_cast<int>(quotient_ + (up ? 1 : 0));
  }
  void Next() {
    remainder_ += delta_;
    if (remainder_ >= steps_) {
      remainder_ -= steps_;
      ++quotient_;
    } else if (remainder_ < 0) {
      remainder_ += steps_;
      --quotient_;
    }
  }

 private:
  // The exact value is quotient_ + remainder_ / steps_, with 0 <= remainder_ < steps_.
  int64_t quotient_;
  int64_t remainder_ = 0;
  const int64_t delta_;
  const int64_t steps_;
};

}  // namespace

Picture::Picture() = default;

// The rows a call changes between its columns, from the top, gathered in runs in locals while
// it draws: the picture's own marks are written once a run ends, since every byte it stores
// might alias them.
class Picture::ChangedRuns {
 public:
  ChangedRuns(Picture& picture, int x1, int x2) : picture_(picture), x1_(x1), x2_(x2) {}
  ~ChangedRuns() { End(); }
  void Add(int y) {
    if (y != last_ + 1) End();
    if (first_ < 0) first_ = y;
    last_ = y;
  }

 private:
  void End() {
    if (first_ >= 0) picture_.RecordChange(x1_, first_, x2_, last_);
    first_ = -1;
  }
  Picture& picture_;
  const int x1_;
  const int x2_;
  int first_ = -1;
  int last_ = -2;
};

uint64_t Picture::AreaChanges(int x1, int y1, int x2, int y2) const {
  uint64_t sum = 0;
  for (int by = BlockOf(y1); by <= BlockOf(y2); ++by) {
    for (int bx = BlockOf(x1); bx <= BlockOf(x2); ++bx)
      sum += block_changes_[by * kBlockColumns + bx];
  }
  return sum;
}

RowSet Picture::TakeRowsToCopy() { return std::exchange(rows_to_copy_, RowSet()); }

bool Picture::Put(int x, int y, uint8_t color) {
  uint8_t& pixel = pixels_[y * kScreenWidth + x];
  if (pixel == color) return false;
  pixel = color;
  return true;
}

void Picture::Fill(int color) {
  ++fills_;
  FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, color);
}

void Picture::Dot(int x, int y, int color) {
  if (OnScreen(x, y) && Put(x, y, static_cast<uint8_t>(color))) RecordChange(x, y, x, y);
}

void Picture::Line(int x1, int y1, int x2, int y2, int color) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) {
    Dot(x1, y1, color);
    return;
  }
  const auto c = static_cast<uint8_t>(color);
  // A line along an axis is a span or a column, with nothing to round.
  if (dy == 0) {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
    if (y1 >= 0 && y1 < kScreenHeight && left <= right && Span(left, right, y1, c)) {
      RecordChange(left, y1, right, y1);
    }
    return;
  }
  if (dx == 0) {
    if (x1 < 0 || x1 >= kScreenWidth) return;
    ChangedRuns changed(*this, x1, x1);
    const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    for (int y = std::max(std::min(y1, y2), 0); y <= bottom; ++y) {
      if (Put(x1, y, c)) changed.Add(y);
    }
    return;
  }
  // Every point is rounded from the exact position on the line, so the pixels are the same
  // whichever end comes first.
  if (std::abs(dx) > std::abs(dy)) {
    const int sx = dx > 0 ? 1 : -1;
    RoundedSteps y(y1, dy, steps);
    for (int i = 0; i <= steps; ++i, y.Next()) Dot(x1 + sx * i, y.Value(), color);
  } else {
    const int sy = dy > 0 ? 1 : -1;
    RoundedSteps x(x1, dx, steps);
    for (int i = 0; i <= steps; ++i, x.Next()) Dot(x.Value(), y1 + sy * i, color);
  }
}

bool Picture::Span(int x1, int x2, int y, uint8_t color) {
  return SetBytes(&pixels_[y * kScreenWidth + x1], color, x2 - x1 + 1);
}

void Picture::MoveRowsUp(int to, int from, int count) {
  // From the top down, so every row is read before a row above it is written.
  for (int i = 0; i < count; ++i) {
    uint8_t* row = Row(to + i);
    const uint8_t* source = Row(from + i);
    if (std::memcmp(row, source, kScreenWidth) == 0) continue;
    std::memcpy(row, source, kScreenWidth);
    RecordChange(0, to + i, kScreenWidth - 1, to + i);
  }
}

namespace {

// A box's corners put in order, and the part of it that lies on the screen.
struct BoxArea {
  BoxArea(int ax, int ay, int bx, int by)
      : x1(std::min(ax, bx)), y1(std::min(ay, by)), x2(std::max(ax, bx)), y2(std::max(ay, by)) {}

  bool OffScreen() const { return left > right || top > bottom; }

  int x1, y1, x2, y2;
  int left = std::max(x1, 0);
  int right = std::min(x2, kScreenWidth - 1);
  int top = std::max(y1, 0);
  int bottom = std::min(y2, kScreenHeight - 1);
};

}  // namespace

void Picture::Box(int x1, int y1, int x2, int y2, int color) {
  const BoxArea box(x1, y1, x2, y2);
  if (box.OffScreen()) return;
  const auto c = static_cast<uint8_t>(color);
  ChangedRuns changed(*this, box.left, box.right);
  // Each edge is drawn only where it lies on the screen itself: the top edge, the rows between
  // with their side pixels, then the bottom edge, once for a box of one row.
  if (box.top == box.y1 && Span(box.left, box.right, box.y1, c)) changed.Add(box.y1);
  const int first = box.top == box.y1 ? box.y1 + 1 : box.top;
  const int last = box.bottom == box.y2 ? box.y2 - 1 : box.bottom;
  const bool left_shown = box.x1 == box.left;
  const bool right_shown = box.x2 == box.right;
  if (left_shown || right_shown) {
    // Both side pixels are written without a test; where one side lies off the screen, the other
    // is written twice.
    const int left = left_shown ? box.x1 : box.x2;
    const int right = right_shown ? box.x2 : box.x1;
    for (int y = first; y <= last; ++y) {
      uint8_t* row = Row(y);
      const bool row_changed = ((row[left] ^ c) | (row[right] ^ c)) != 0;
      row[left] = c;
      row[right] = c;
      if (row_changed) changed.Add(y);
    }
  }
  if (box.bottom == box.y2 && box.y2 != box.y1 && Span(box.left, box.right, box.y2, c)) {
    changed.Add(box.y2);
  }
}

void Picture::FilledBox(int x1, int y1, int x2, int y2, int color) {
  const BoxArea box(x1, y1, x2, y2);
  if (box.OffScreen()) return;
  ChangedRuns changed(*this, box.left, box.right);
  for (int y = box.top; y <= box.bottom; ++y) {
    if (Span(box.left, box.right, y, static_cast<uint8_t>(color))) changed.Add(y);
  }
}

void Picture::Stamp(int x, int y, const uint8_t* pixels, int size) {
  ChangedRuns changed(*this, x, x + size - 1);
  for (int row = y; row < y + size; ++row, pixels += size) {
    uint8_t* const line = &pixels_[row * kScreenWidth + x];
    if (std::memcmp(line, pixels, size) == 0) continue;
    std::memcpy(line, pixels, size);
    changed.Add(row);
  }
}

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

// The midpoint circle: an 8-connected outline, closed, with aspect 1.
void Picture::Circle(int cx, int cy, int radius, int color) {
  if (radius < 0) return;
  int x = radius;
  int y = 0;
  int error = 1 - radius;
  while (x >= y) {
    const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                              {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : points) Dot(cx + p[0], cy + p[1], color);
    ++y;
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      --x;
      error += 2 * (y - x) + 1;
    }
  }
}

}  // namespace korvela
