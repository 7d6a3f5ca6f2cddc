// The drawing primitives: dots, lines, boxes, the flood fill and the circle, all clipped.
#include "screen/picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace korvela {
namespace {

bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// The nearest integer to numerator / denominator (denominator > 0), halves away from zero.
int RoundedQuotient(long numerator, long denominator) {
  if (numerator >= 0) return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
  return -static_cast<int>((-2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

Picture::Picture() : fill_stamp_(kPixelCount, 0) {}

bool Picture::TakeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

void Picture::Fill(int color) {
  std::memset(pixels_.data(), color, pixels_.size());
  changed_ = true;
}

void Picture::Dot(int x, int y, int color) {
  if (!OnScreen(x, y)) return;
  pixels_[y * kScreenWidth + x] = static_cast<uint8_t>(color);
  changed_ = true;
}

void Picture::Line(int x1, int y1, int x2, int y2, int color) {
  changed_ = true;
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) {
    Dot(x1, y1, color);
    return;
  }
  // Every point is rounded from the exact position on the line, so the pixels are the same
  // whichever end comes first.
  if (std::abs(dx) > std::abs(dy)) {
    const int sx = dx > 0 ? 1 : -1;
    for (int i = 0; i <= steps; ++i) {
      const int y = RoundedQuotient(static_cast<long>(y1) * steps + static_cast<long>(dy) * i, steps);
      Dot(x1 + sx * i, y, color);
    }
  } else {
    const int sy = dy > 0 ? 1 : -1;
    for (int i = 0; i <= steps; ++i) {
      const int x = RoundedQuotient(static_cast<long>(x1) * steps + static_cast<long>(dx) * i, steps);
      Dot(x, y1 + sy * i, color);
    }
  }
}

void Picture::Span(int x1, int x2, int y, uint8_t color) {
  std::memset(&pixels_[y * kScreenWidth + x1], color, x2 - x1 + 1);
}

void Picture::Box(int x1, int y1, int x2, int y2, int color) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  changed_ = true;
  const int left = std::max(x1, 0);
  const int right = std::min(x2, kScreenWidth - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, kScreenHeight - 1);
  if (left > right || top > bottom) return;
  const auto c = static_cast<uint8_t>(color);
  if (y1 == top) Span(left, right, y1, c);
  if (y2 == bottom) Span(left, right, y2, c);
  for (int y = top; y <= bottom; ++y) {
    if (x1 == left) pixels_[y * kScreenWidth + x1] = c;
    if (x2 == right) pixels_[y * kScreenWidth + x2] = c;
  }
}

void Picture::FilledBox(int x1, int y1, int x2, int y2, int color) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  changed_ = true;
  const int left = std::max(x1, 0);
  const int right = std::min(x2, kScreenWidth - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, kScreenHeight - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) Span(left, right, y, static_cast<uint8_t>(color));
}

// A span fill. The stamp marks what this fill has painted, because pixels of the fill colour are
// not a boundary and so cannot tell it; the work list grows as needed and never drops a span.
void Picture::FloodFill(int x, int y, int fill, int border) {
  if (!OnScreen(x, y)) return;
  const auto border_color = static_cast<uint8_t>(border);
  const auto fill_color = static_cast<uint8_t>(fill);
  if (pixels_[y * kScreenWidth + x] == border_color) return;
  changed_ = true;
  if (++stamp_ == 0) {
    std::fill(fill_stamp_.begin(), fill_stamp_.end(), 0);
    stamp_ = 1;
  }
  const uint16_t stamp = stamp_;
  uint8_t* pixels = pixels_.data();
  uint16_t* painted = fill_stamp_.data();
  auto open = [&](int i) { return pixels[i] != border_color && painted[i] != stamp; };

  fill_work_.clear();
  fill_work_.push_back(y * kScreenWidth + x);
  while (!fill_work_.empty()) {
    const int seed = fill_work_.back();
    fill_work_.pop_back();
    if (!open(seed)) continue;
    const int row = seed / kScreenWidth;
    const int row_start = row * kScreenWidth;
    int left = seed;
    while (left > row_start && open(left - 1)) --left;
    int right = seed;
    while (right < row_start + kScreenWidth - 1 && open(right + 1)) ++right;
    for (int i = left; i <= right; ++i) {
      pixels[i] = fill_color;
      painted[i] = stamp;
    }
    // One seed for every run of open pixels in the rows above and below the span.
    for (int neighbour_row : {row - 1, row + 1}) {
      if (neighbour_row < 0 || neighbour_row >= kScreenHeight) continue;
      const int offset = (neighbour_row - row) * kScreenWidth;
      bool in_run = false;
      for (int i = left; i <= right; ++i) {
        const bool is_open = open(i + offset);
        if (is_open && !in_run) fill_work_.push_back(i + offset);
        in_run = is_open;
      }
    }
  }
}

// The midpoint circle: an 8-connected outline, closed, with aspect 1.
void Picture::Circle(int cx, int cy, int radius, int color) {
  changed_ = true;
  if (radius < 0) return;
  int x = radius;
  int y = 0;
  int error = 1 - radius;
  while (x >= y) {
    const int points[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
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
