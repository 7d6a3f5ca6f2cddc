// Each code's picture as its fixed list of primitives, in drawing order, on any canvas that draws
// as the screen's services do: the screen itself, or tile_art.cc's counting picture. Included by
// tile_art.cc alone: its unnamed namespace keeps the templates to that one file, where the
// compiler folds them into their few callers (named, they cost the page 4 KB).
#pragma once

#include "machine/palette.h"
#include "machine/picture.h"
#include "world/cell_geometry.h"
#include "world/world_map.h"

namespace korvela {
namespace terrain_pictures {
namespace {

struct Point {
  int x;
  int y;
};

// Draws with points relative to the cell's corner, so each picture reads as its own table. The
// canvas is the screen's services, or a counting picture.
template <class Canvas>
class CellPen {
 public:
  CellPen(Canvas& screen, int x, int y) : screen_(screen), x_(x), y_(y) {}

  void Box(Point a, Point b, int color) {
    screen_.Box(x_ + a.x, y_ + a.y, x_ + b.x, y_ + b.y, color);
  }
  void FilledBox(Point a, Point b, int color) {
    screen_.FilledBox(x_ + a.x, y_ + a.y, x_ + b.x, y_ + b.y, color);
  }
  void Line(Point a, Point b, int color) {
    screen_.Line(x_ + a.x, y_ + a.y, x_ + b.x, y_ + b.y, color);
  }
  void Dot(Point p, int color) { screen_.Dot(x_ + p.x, y_ + p.y, color); }
  void FloodFill(Point seed, int fill, int border) {
    screen_.FloodFill(x_ + seed.x, y_ + seed.y, fill, border);
  }
  void Circle(Point centre, int radius, int color) {
    screen_.Circle(x_ + centre.x, y_ + centre.y, radius, color);
  }
  // The square cleared to black, outlined, and filled from the seed in the outline's colour.
  void ClearedSquare(Point seed, int color);
  // A run of lines through the points, each from one point to the next.
  template <size_t N>
  void Polyline(const Point (&points)[N], int color) {
    for (size_t i = 0; i + 1 < N; ++i) Line(points[i], points[i + 1], color);
  }

 private:
  Canvas& screen_;
  int x_;
  int y_;
};

constexpr Point kNear{0, 0};
constexpr Point kFar{40, 40};

// The outline of the whole square, then a fill of its inside bounded by that outline's colour.
template <class Canvas>
void OutlinedSquare(CellPen<Canvas>& pen, Point seed, int color) {
  pen.Box(kNear, kFar, color);
  pen.FloodFill(seed, color, color);
}

inline bool SquareWhollyOnScreen(int x, int y) {
  return x >= 0 && y >= 0 && x + kFar.x < kScreenWidth && y + kFar.y < kScreenHeight;
}

// One black filled box over the cell's 41 x 41 square.
template <class Canvas>
void ClearSquare(Canvas& canvas, int x, int y) {
  canvas.FilledBox(x, y, x + kFar.x, y + kFar.y, kBlack);
}

// Six filled boxes inside the player's cell at (320, 240) to (360, 280).
template <class Canvas>
void MarkerBoxes(Canvas& canvas) {
  canvas.FilledBox(330, 250, 350, 270, kRed);     // centre
  canvas.FilledBox(334, 240, 346, 248, kYellow);  // top edge, centred
  canvas.FilledBox(320, 254, 328, 260, kYellow);  // left edge, middle
  canvas.FilledBox(352, 254, 360, 260, kYellow);  // right edge, middle
  canvas.FilledBox(330, 272, 338, 280, kYellow);  // bottom edge, left of centre
  canvas.FilledBox(342, 272, 350, 280, kYellow);  // bottom edge, right of centre
}

template <class Canvas>
void CellPen<Canvas>::ClearedSquare(Point seed, int color) {
  const auto calls = [&] {
    ClearSquare(screen_, x_, y_);
    OutlinedSquare(*this, seed, color);
  };
  // On the screen the fill reaches all of the cleared inside: the square ends in the one colour.
  // Cut by the screen's edges, the fill may find its seed outside and not start at all.
  if (!SquareWhollyOnScreen(x_, y_)) return calls();
  screen_.DrawUnseen(3, calls, [&](Picture& picture, TextGrid&) {
    picture.FilledBox(x_, y_, x_ + kFar.x, y_ + kFar.y, color);
  });
}

template <class Canvas>
void DrawWater(CellPen<Canvas>& pen) {
  // No clearing first: a square that already shows blue at (1, 1) keeps its content, and water
  // over water changes nothing. The game keeps this on purpose.
  OutlinedSquare(pen, {1, 1}, kBlue);
  // Ten two-pixel lines: one small wave climbing to (22, 14) and falling again to (25, 17).
  static constexpr Point kWave[10][2] = {
      {{15, 20}, {16, 20}}, {{16, 19}, {17, 19}}, {{17, 18}, {18, 18}}, {{18, 17}, {19, 17}},
      {{19, 16}, {20, 16}}, {{20, 15}, {21, 15}}, {{21, 14}, {22, 14}}, {{22, 15}, {23, 15}},
      {{23, 16}, {24, 16}}, {{24, 17}, {25, 17}},
  };
  for (const auto& segment : kWave) pen.Line(segment[0], segment[1], kCyan);
}

// The staggered grid of dots shared by grassland and earth: full rows at x = 5, 15, 25, 35, then
// the rows between them at x = 10, 20, 30.
template <class Canvas>
void DotGrid(CellPen<Canvas>& pen, int full_row_first, int row_step, int short_row_count,
             int color) {
  for (int y = full_row_first; y <= 35; y += row_step) {
    for (int x = 5; x <= 35; x += 10) pen.Dot({x, y}, color);
  }
  for (int i = 0, y = 11; i < short_row_count; ++i, y += row_step) {
    for (int x = 10; x <= 30; x += 10) pen.Dot({x, y}, color);
  }
}

template <class Canvas>
void DrawGrassland(CellPen<Canvas>& pen) {
  pen.ClearedSquare({1, 1}, kGreen);
  // Seven full rows (y = 5 to 35) and five short ones (y = 11 to 31): 43 brown dots.
  DotGrid(pen, 5, 5, 5, kBrown);
}

template <class Canvas>
void DrawEarth(CellPen<Canvas>& pen) {
  pen.ClearedSquare({1, 1}, kBrown);
  // Every second row of the grassland grid: four full rows and three short ones, 25 green dots.
  DotGrid(pen, 5, 10, 3, kGreen);
}

template <class Canvas>
void DrawForest(CellPen<Canvas>& pen) {
  pen.ClearedSquare({1, 1}, kGreen);
  // The trunk: a closed outline from the foot line at y = 35 up to y = 20, then filled solid.
  pen.Line({5, 35}, {35, 35}, kBrown);
  pen.Line({5, 35}, {15, 30}, kBrown);
  pen.Line({35, 35}, {25, 30}, kBrown);
  pen.Line({15, 30}, {15, 20}, kBrown);
  pen.Line({25, 30}, {25, 20}, kBrown);
  pen.Line({15, 20}, {25, 20}, kBrown);
  pen.FloodFill({20, 21}, kBrown, kBrown);
  // The crown sits on the trunk: a closed circle filled into a solid disc.
  pen.Circle({20, 10}, 10, kLightGreen);
  pen.FloodFill({20, 10}, kLightGreen, kLightGreen);
}

template <class Canvas>
void DrawMountain(CellPen<Canvas>& pen) {
  // No clearing first: when (1, 1) is green already the first fill does nothing, so whatever the
  // square showed stays visible (a grassland's brown dots stay, as specks inside the grey too).
  // The game keeps this on purpose.
  OutlinedSquare(pen, {1, 1}, kGreen);
  static constexpr Point kLeftRidge[] = {{5, 35}, {8, 22},  {10, 25}, {13, 5}, {15, 15},
                                         {18, 2}, {20, 23}, {22, 20}, {25, 35}};
  static constexpr Point kRightRidge[] = {{20, 10}, {23, 5},  {25, 20}, {28, 2},
                                          {30, 23}, {32, 17}, {35, 35}};
  pen.Polyline(kLeftRidge, kBrown);
  pen.Polyline(kRightRidge, kBrown);
  pen.Line({5, 35}, {35, 35}, kBrown);
  // Only brown bounds these fills, so grey already in the square does not stop them.
  pen.FloodFill({7, 34}, kDarkGrey, kBrown);
  pen.FloodFill({26, 34}, kDarkGrey, kBrown);
}

template <class Canvas>
void DrawCastle(CellPen<Canvas>& pen) {
  // No clearing first: when (1, 1) is green already the square keeps what it showed around the
  // building (a grassland's dots stay on the green). The game keeps this on purpose.
  OutlinedSquare(pen, {1, 1}, kGreen);
  pen.FilledBox({5, 5}, {15, 35}, kDarkGrey);    // left tower
  pen.FilledBox({25, 5}, {35, 35}, kDarkGrey);   // right tower
  pen.FilledBox({15, 15}, {25, 25}, kDarkGrey);  // middle block
  pen.FilledBox({16, 26}, {24, 35}, kBrown);     // door
}

template <class Canvas>
void DrawHorizontalWall(CellPen<Canvas>& pen) {
  pen.ClearedSquare({3, 1}, kGreen);
  // The bands reach both edges, so neighbouring wall cells join into continuous lines.
  pen.FilledBox({0, 10}, {40, 15}, kBrown);
  pen.FilledBox({0, 25}, {40, 30}, kBrown);
}

template <class Canvas>
void DrawVerticalWall(CellPen<Canvas>& pen) {
  pen.ClearedSquare({1, 3}, kGreen);
  pen.FilledBox({10, 0}, {15, 40}, kBrown);
  pen.FilledBox({25, 0}, {30, 40}, kBrown);
}

// Every code's artwork, call by call.
template <class Canvas>
void DrawArtwork(Canvas& screen, TerrainCode code, int x, int y) {
  CellPen<Canvas> pen(screen, x, y);
  switch (code) {
    case TerrainCode::Water:
      DrawWater(pen);
      return;
    case TerrainCode::Grassland:
      DrawGrassland(pen);
      return;
    case TerrainCode::Earth:
      DrawEarth(pen);
      return;
    case TerrainCode::Forest:
      DrawForest(pen);
      return;
    case TerrainCode::Mountain:
      DrawMountain(pen);
      return;
    case TerrainCode::Castle:
      DrawCastle(pen);
      return;
    case TerrainCode::HorizontalWall:
      DrawHorizontalWall(pen);
      return;
    case TerrainCode::VerticalWall:
      DrawVerticalWall(pen);
      return;
    case TerrainCode::Gate:
      // Gates draw nothing: the square keeps what the cell before the step left there.
      return;
  }
  // Code 5 has no picture either, and likewise leaves the square as it was.
}

}  // namespace
}  // namespace terrain_pictures
}  // namespace korvela
