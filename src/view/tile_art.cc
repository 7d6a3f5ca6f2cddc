// The artwork: each code's picture as its fixed list of primitives, in drawing order.
#include "view/tile_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>

#include "world/cell_geometry.h"

namespace korvela {
namespace {

// Palette indices the pictures use.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kBrown = 6;
constexpr int kDarkGrey = 8;
constexpr int kLightGreen = 10;

struct Point {
  int x;
  int y;
};

// A picture that counts the drawing calls made on it, each drawn as it comes: what an artwork
// leaves on a square and how many calls it makes, learnt with no screen to show it.
class CountingPicture {
 public:
  explicit CountingPicture(Picture& picture) : picture_(picture) {}

  void Box(int x1, int y1, int x2, int y2, int color) { Count().Box(x1, y1, x2, y2, color); }
  void FilledBox(int x1, int y1, int x2, int y2, int color) {
    Count().FilledBox(x1, y1, x2, y2, color);
  }
  void Line(int x1, int y1, int x2, int y2, int color) { Count().Line(x1, y1, x2, y2, color); }
  void Dot(int x, int y, int color) { Count().Dot(x, y, color); }
  void FloodFill(int x, int y, int fill, int border) { Count().FloodFill(x, y, fill, border); }
  void Circle(int cx, int cy, int radius, int color) { Count().Circle(cx, cy, radius, color); }
  // Nothing is unseen here: every call is drawn by itself.
  template <class Calls, class Shortcut>
  void DrawUnseen(int /*count*/, Calls&& calls, Shortcut&& /*shortcut*/) {
    calls();
  }

  int calls() const { return calls_; }
  const Picture& picture() const { return picture_; }

 private:
  Picture& Count() {
    ++calls_;
    return picture_;
  }
  Picture& picture_;
  int calls_ = 0;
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

bool SquareWhollyOnScreen(int x, int y) {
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
  constexpr int kRed = 4;
  constexpr int kYellow = 14;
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

constexpr int kSquareSize = kFar.x + 1;
constexpr int kSquarePixels = kSquareSize * kSquareSize;
using SquarePixels = std::array<uint8_t, kSquarePixels>;

// The codes that clear their square first, and so leave the same square whatever was there.
constexpr TerrainCode kClearingCodes[] = {TerrainCode::Grassland, TerrainCode::Earth,
                                          TerrainCode::Forest, TerrainCode::HorizontalWall,
                                          TerrainCode::VerticalWall};
// The codes whose artwork, drawn over the picture it left, changes nothing at any call: their
// outline and their fills' seeds already have the colours that stop the fills, and every line
// and box lies where it lay.
constexpr TerrainCode kRedrawnCodes[] = {TerrainCode::Water, TerrainCode::Mountain,
                                         TerrainCode::Castle};

template <size_t N>
std::optional<size_t> IndexIn(const TerrainCode (&codes)[N], TerrainCode code) {
  const auto* found = std::find(std::begin(codes), std::end(codes), code);
  if (found == std::end(codes)) return std::nullopt;
  return static_cast<size_t>(found - std::begin(codes));
}

// What the artworks are like, found by drawing each once, call by call, on a counting picture:
// the square each clearing code leaves wholly on the screen, and how many drawing calls every
// code in either list makes.
struct ArtworkFacts {
  std::array<SquarePixels, std::size(kClearingCodes)> cleared;
  std::array<int, std::size(kClearingCodes)> cleared_calls;
  std::array<int, std::size(kRedrawnCodes)> redrawn_calls;
  int marker_calls;
};
// Plain pixels and counts: nothing to destroy at the program's end under a game still drawing.
static_assert(std::is_trivially_destructible_v<ArtworkFacts>);

// The square with its corner at (x, y), wholly on the screen, row after row.
void ReadSquare(const Picture& picture, int x, int y, uint8_t* square) {
  for (int row = 0; row < kSquareSize; ++row) {
    std::memcpy(square + row * kSquareSize, &picture.pixels()[(y + row) * kScreenWidth + x],
                kSquareSize);
  }
}

bool SquareShows(const Picture& picture, int x, int y, const uint8_t* square) {
  for (int row = 0; row < kSquareSize; ++row) {
    if (std::memcmp(square + row * kSquareSize, &picture.pixels()[(y + row) * kScreenWidth + x],
                    kSquareSize) != 0) {
      return false;
    }
  }
  return true;
}

ArtworkFacts FindArtworkFacts() {
  ArtworkFacts facts{};
  // On the heap: a picture is too large for the stack of some game threads.
  const auto picture = std::make_unique<Picture>();
  CountingPicture canvas(*picture);
  const auto calls_of = [&](const auto& draw) {
    const int before = canvas.calls();
    draw();
    return canvas.calls() - before;
  };
  for (size_t i = 0; i < std::size(kClearingCodes); ++i) {
    facts.cleared_calls[i] = calls_of([&] { DrawArtwork(canvas, kClearingCodes[i], 0, 0); });
    ReadSquare(*picture, 0, 0, facts.cleared[i].data());
  }
  for (size_t i = 0; i < std::size(kRedrawnCodes); ++i) {
    facts.redrawn_calls[i] = calls_of([&] { DrawArtwork(canvas, kRedrawnCodes[i], 0, 0); });
  }
  facts.marker_calls = calls_of([&] { MarkerBoxes(canvas); });
  return facts;
}

const ArtworkFacts& Facts() {
  static const ArtworkFacts facts = FindArtworkFacts();
  return facts;
}

}  // namespace

void TileArt(ScreenServices& screen, TerrainCode code, int x, int y) {
  // A clearing code's whole artwork with no look among its calls is drawn as the square it
  // leaves; the stamp paints only the rows where the square showed something else.
  const std::optional<size_t> cleared = IndexIn(kClearingCodes, code);
  if (!cleared || !SquareWhollyOnScreen(x, y)) return DrawArtwork(screen, code, x, y);
  screen.DrawUnseen(
      Facts().cleared_calls[*cleared], [&] { DrawArtwork(screen, code, x, y); },
      [&](Picture& picture, TextGrid&) {
        picture.Stamp(x, y, Facts().cleared[*cleared].data(), kSquareSize);
      });
}

// What a square of the view's grid showed after the last redrawn code's artwork there.
// What a square of the view's grid showed after the last artwork there: the code, the blocks'
// count of changes right after it, and for a redrawn code wholly on the screen the picture it
// left.
struct ArtworkMemo::Square {
  std::optional<TerrainCode> code;
  uint64_t changes = 0;
  SquarePixels pixels;
};

// The view's grid: the squares with corners at multiples of the cell size that reach the screen,
// from the one whose right or bottom edge is the screen's first column or row.
constexpr int kGridColumns = kScreenWidth / kCellSize + 1;
constexpr int kGridRows = kScreenHeight / kCellSize + 1;

ArtworkMemo::ArtworkMemo() : squares_(kGridColumns * kGridRows) {}
ArtworkMemo::~ArtworkMemo() = default;

void ArtworkMemo::Draw(ScreenServices& screen, TerrainCode code, int x, int y) {
  const bool on_grid = x % kCellSize == 0 && y % kCellSize == 0 && x >= -kCellSize &&
                       y >= -kCellSize && x < kScreenWidth && y < kScreenHeight;
  if (!HasArtwork(code) || !on_grid) return TileArt(screen, code, x, y);
  const Picture& picture = screen.picture();
  // The part of the square on the screen.
  const auto area_changes = [&] {
    return picture.AreaChanges(std::max(x, 0), std::max(y, 0),
                               std::min(x + kFar.x, kScreenWidth - 1),
                               std::min(y + kFar.y, kScreenHeight - 1));
  };
  Square& square =
      squares_[((y + kCellSize) / kCellSize) * kGridColumns + (x + kCellSize) / kCellSize];
  // Nothing changed the square since this code's artwork was drawn there.
  const bool as_left = square.code == code && area_changes() == square.changes;
  const bool whole = SquareWhollyOnScreen(x, y);
  if (const std::optional<size_t> redrawn = IndexIn(kRedrawnCodes, code)) {
    // Over its own picture every call leaves the square as it is, cut by the screen's edges too.
    if (as_left ||
        (whole && square.code == code && SquareShows(picture, x, y, square.pixels.data()))) {
      screen.PassUnchanged(Facts().redrawn_calls[*redrawn]);
    } else {
      TileArt(screen, code, x, y);
      if (whole) ReadSquare(picture, x, y, square.pixels.data());
    }
  } else if (as_left) {
    // A clearing code's calls do change the square on their way, but none that a look could see
    // changes what they leave.
    const int calls = Facts().cleared_calls[*IndexIn(kClearingCodes, code)];
    screen.DrawUnseen(
        calls, [&] { DrawArtwork(screen, code, x, y); }, [](Picture&, TextGrid&) {});
  } else {
    TileArt(screen, code, x, y);
  }
  square.code = code;
  square.changes = area_changes();
}

void ArtworkMemo::DrawPlayerMarker(ScreenServices& screen) {
  const auto area_changes = [&] { return screen.picture().AreaChanges(320, 240, 360, 280); };
  // The marker's boxes lie apart, so over the marker's own picture each leaves it as it is.
  if (marker_changes_ && area_changes() == *marker_changes_) {
    screen.PassUnchanged(Facts().marker_calls);
    return;
  }
  korvela::DrawPlayerMarker(screen);
  marker_changes_ = area_changes();
}

bool HasArtwork(TerrainCode code) {
  switch (code) {
    case TerrainCode::Water:
    case TerrainCode::Grassland:
    case TerrainCode::Earth:
    case TerrainCode::Forest:
    case TerrainCode::Mountain:
    case TerrainCode::Castle:
    case TerrainCode::HorizontalWall:
    case TerrainCode::VerticalWall:
      return true;
    case TerrainCode::Gate:
      return false;
  }
  return false;  // code 5
}

void ClearCell(ScreenServices& screen, int x, int y) { ClearSquare(screen, x, y); }

void DrawPlayerMarker(ScreenServices& screen) { MarkerBoxes(screen); }

}  // namespace korvela
