// The drawing primitives: dots, lines, boxes, stamps and the circle, all clipped, and the sums of
// the change record's blocks. The flood fill is in flood_fill.cc.
#include "machine/picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/pixel_bytes.h"

namespace korvela {
namespace {

using pixel_bytes::OnScreen;
using pixel_bytes::SetBytes;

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

uint64_t PictureChanges::AreaChanges(int x1, int y1, int x2, int y2) const {
  uint64_t sum = 0;
  for (int by = BlockOf(y1); by <= BlockOf(y2); ++by) {
    for (int bx = BlockOf(x1); bx <= BlockOf(x2); ++bx)
      sum += block_changes_[by * kBlockColumns + bx];
  }
  return sum;
}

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

bool Picture::Put(int x, int y, uint8_t color) {
  uint8_t& pixel = pixels_[y * kScreenWidth + x];
  if (pixel == color) return false;
  pixel = color;
  return true;
}

void Picture::Fill(int color) {
  changes_.RecordFill();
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
