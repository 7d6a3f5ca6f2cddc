// The artwork: what each code draws, learnt once on a counting picture, and the memo that spares
// drawing a square again that still shows its artwork. The pictures are in terrain_pictures.h.
#include "view/tile_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>

#include "view/terrain_pictures.h"
#include "world/cell_geometry.h"

namespace korvela {
namespace {

// The artwork's memo reads the picture's changes by the squares of the map: the grid of the
// change record's blocks is the map's grid of cells.
static_assert(PictureChanges::kGridStep == kCellSize);

using terrain_pictures::CellPen;
using terrain_pictures::ClearSquare;
using terrain_pictures::DrawArtwork;
using terrain_pictures::kFar;
using terrain_pictures::MarkerBoxes;
using terrain_pictures::SquareWhollyOnScreen;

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
    return picture.changes().AreaChanges(std::max(x, 0), std::max(y, 0),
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
      screen.CountUnchanged(Facts().redrawn_calls[*redrawn]);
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
  const auto area_changes = [&] {
    return screen.picture().changes().AreaChanges(320, 240, 360, 280);
  };
  // The marker's boxes lie apart, so over the marker's own picture each leaves it as it is.
  if (marker_changes_ && area_changes() == *marker_changes_) {
    screen.CountUnchanged(Facts().marker_calls);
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
