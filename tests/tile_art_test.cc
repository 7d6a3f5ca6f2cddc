// The terrain pictures: colours and fixed points from their tables, drawing over old content,
// and clipping at the screen's edges; and the player's marker.
#include "view/tile_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "hosting/scripted_host.h"
#include "test_support.h"

namespace korvela {
namespace {

constexpr int kX = 300;  // a corner in the middle of the screen
constexpr int kY = 200;

struct Pixel {
  int x;
  int y;
  int color;
};

// Where the canvas's host looks: at no drawing call, so that calls no look can come between
// may be drawn in one go, or at every one, so that each call is drawn as itself.
enum class Looks { kAtNone, kAtEveryCall };
constexpr Looks kBothLooks[] = {Looks::kAtNone, Looks::kAtEveryCall};

struct Canvas {
  std::unique_ptr<ScriptedHost> host;
  ScreenServices screen;

  explicit Canvas(Looks looks = Looks::kAtNone)
      : host(looks == Looks::kAtNone ? std::make_unique<ScriptedHost>()
                                     : std::make_unique<test_support::HookedHost>()),
        screen(*host) {
    host->AfterPolls(test_support::kNeverEnoughPolls);
    screen.ModeSwitch();
  }
  const Picture& picture() const { return screen.picture(); }
  uint8_t At(int dx, int dy) const { return picture().At(kX + dx, kY + dy); }
  // Every pixel of the 41 x 41 square at (x, y) set to a pattern that uses all 16 colours.
  void Noise(int x = kX, int y = kY) {
    for (int dy = 0; dy <= 40; ++dy) {
      for (int dx = 0; dx <= 40; ++dx) screen.Dot(x + dx, y + dy, (dx * 7 + dy * 3) % 16);
    }
  }
};

std::map<int, int> CountsInSquare(const Picture& picture, int x, int y) {
  std::map<int, int> counts;
  for (int dy = 0; dy <= 40; ++dy) {
    for (int dx = 0; dx <= 40; ++dx) ++counts[picture.At(x + dx, y + dy)];
  }
  return counts;
}

// The pixels outside the rectangle from (x1, y1) to (x2, y2) that are not of the colour.
int PixelsOutside(const Picture& picture, int x1, int y1, int x2, int y2, int color) {
  int count = 0;
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      const bool inside = px >= x1 && px <= x2 && py >= y1 && py <= y2;
      if (!inside && picture.At(px, py) != color) ++count;
    }
  }
  return count;
}

std::vector<Pixel> GrasslandDots() {
  std::vector<Pixel> dots;
  for (int y = 5; y <= 35; y += 5) {
    for (int x = 5; x <= 35; x += 10) dots.push_back({x, y, 6});
  }
  for (int y = 11; y <= 31; y += 5) {
    for (int x = 10; x <= 30; x += 10) dots.push_back({x, y, 6});
  }
  return dots;
}

struct PictureCase {
  TerrainCode code;
  std::map<int, int> counts;  // empty where the table leaves the count to the circle's pixels
  std::vector<Pixel> points;
};

std::vector<PictureCase> PictureCases() {
  std::vector<PictureCase> cases;

  std::vector<Pixel> water = {{0, 0, 1}, {40, 40, 1}, {40, 0, 1}, {14, 20, 1}, {22, 13, 1}};
  const int wave[10][2] = {{15, 20}, {16, 19}, {17, 18}, {18, 17}, {19, 16},
                           {20, 15}, {21, 14}, {22, 15}, {23, 16}, {24, 17}};
  for (const auto& start : wave) {
    water.push_back({start[0], start[1], 3});
    water.push_back({start[0] + 1, start[1], 3});
  }
  cases.push_back({TerrainCode::Water, {{1, 1661}, {3, 20}}, water});

  std::vector<Pixel> grass = GrasslandDots();
  grass.insert(grass.end(), {{0, 0, 2}, {1, 1, 2}, {40, 40, 2}, {6, 5, 2}, {10, 6, 2}});
  cases.push_back({TerrainCode::Grassland, {{2, 1638}, {6, 43}}, grass});

  std::vector<Pixel> earth = {{0, 0, 6}, {40, 40, 6}, {5, 10, 6}, {10, 16, 6}, {30, 26, 6}};
  for (const Pixel& dot : GrasslandDots()) {
    if (dot.y == 5 || dot.y == 15 || dot.y == 25 || dot.y == 35 || dot.y == 11 || dot.y == 21 ||
        dot.y == 31) {
      earth.push_back({dot.x, dot.y, 2});
    }
  }
  cases.push_back({TerrainCode::Earth, {{6, 1656}, {2, 25}}, earth});

  std::vector<Pixel> forest = {{0, 0, 2},    {5, 5, 2},   {20, 36, 2},  {40, 40, 2},  {4, 35, 2},
                               {5, 35, 6},   {35, 35, 6}, {20, 35, 6},  {15, 30, 6},  {25, 30, 6},
                               {20, 10, 10}, {20, 0, 10}, {10, 10, 10}, {30, 10, 10}, {20, 20, 10},
                               {14, 4, 10},  {26, 16, 10}};
  for (int y = 21; y <= 34; ++y) {
    for (int x = 16; x <= 24; ++x) forest.push_back({x, y, 6});
  }
  cases.push_back({TerrainCode::Forest, {}, forest});

  std::vector<Pixel> mountain = {
      // The peaks and feet of both ridges and the foot line.
      {8, 22, 6},
      {13, 5, 6},
      {18, 2, 6},
      {23, 5, 6},
      {28, 2, 6},
      {32, 17, 6},
      {20, 10, 6},
      {5, 35, 6},
      {25, 35, 6},
      {35, 35, 6},
      {20, 35, 6},
      // Under the left ridge, and between its descending flank and the right ridge.
      {7, 34, 8},
      {13, 20, 8},
      {17, 12, 8},
      {26, 34, 8},
      {22, 10, 8},
      {28, 20, 8},
      // The sky, the notches between peaks, and the strip under the foot line.
      {1, 1, 2},
      {15, 9, 2},
      {25, 10, 2},
      {20, 3, 2},
      {9, 22, 2},
      {36, 30, 2},
      {20, 37, 2},
      {40, 40, 2}};
  cases.push_back({TerrainCode::Mountain, {}, mountain});

  cases.push_back({TerrainCode::Castle,
                   {{2, 810}, {8, 781}, {6, 90}},
                   {{5, 5, 8},
                    {15, 35, 8},
                    {25, 5, 8},
                    {35, 35, 8},
                    {20, 15, 8},
                    {20, 25, 8},
                    {16, 26, 6},
                    {24, 35, 6},
                    {20, 14, 2},
                    {20, 36, 2},
                    {4, 4, 2},
                    {36, 36, 2}}});

  cases.push_back({TerrainCode::HorizontalWall,
                   {{2, 1189}, {6, 492}},
                   {{0, 10, 6},
                    {40, 10, 6},
                    {0, 15, 6},
                    {40, 30, 6},
                    {0, 25, 6},
                    {0, 9, 2},
                    {40, 16, 2},
                    {20, 24, 2},
                    {20, 31, 2},
                    {1, 1, 2}}});
  cases.push_back({TerrainCode::VerticalWall,
                   {{2, 1189}, {6, 492}},
                   {{10, 0, 6},
                    {10, 40, 6},
                    {15, 40, 6},
                    {30, 0, 6},
                    {25, 40, 6},
                    {9, 0, 2},
                    {16, 40, 2},
                    {24, 20, 2},
                    {31, 20, 2},
                    {1, 1, 2}}});
  return cases;
}

std::vector<std::pair<PictureCase, Looks>> EveryCaseWithBothLooks() {
  std::vector<std::pair<PictureCase, Looks>> cases;
  for (const PictureCase& c : PictureCases()) {
    for (Looks looks : kBothLooks) cases.emplace_back(c, looks);
  }
  return cases;
}

TEST(TileArtTest, EachPictureOnBlackHasTheColoursAndPointsOfItsTable) {
  for (const auto& [c, looks] : EveryCaseWithBothLooks()) {
    SCOPED_TRACE(static_cast<int>(c.code));
    SCOPED_TRACE(static_cast<int>(looks));
    auto canvas = std::make_unique<Canvas>(looks);
    TileArt(canvas->screen, c.code, kX, kY);
    const std::map<int, int> counts = CountsInSquare(canvas->picture(), kX, kY);
    if (!c.counts.empty()) {
      EXPECT_EQ(counts, c.counts);
    } else {
      // The mountain and the tree: every pixel in the square belongs to one of its colours.
      for (const auto& [color, count] : counts) {
        const std::vector<int> allowed =
            c.code == TerrainCode::Forest ? std::vector<int>{2, 6, 10} : std::vector<int>{2, 6, 8};
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), color), allowed.end())
            << count << " pixels of colour " << color;
      }
    }
    for (const Pixel& p : c.points) {
      EXPECT_EQ(canvas->At(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_EQ(PixelsOutside(canvas->picture(), kX, kY, kX + 40, kY + 40, 0), 0);
  }
}

TEST(TileArtTest, CodesWithoutArtworkLeaveTheSquareAsItWas) {
  for (TerrainCode code : {TerrainCode::Gate, static_cast<TerrainCode>(5)}) {
    auto canvas = std::make_unique<Canvas>();
    canvas->Noise();
    const PixelArray before = canvas->picture().pixels();
    TileArt(canvas->screen, code, kX, kY);
    EXPECT_EQ(canvas->picture().pixels(), before);
    EXPECT_FALSE(HasArtwork(code));
  }
}

TEST(TileArtTest, ClearingCodesLookTheSameWhateverWasThere) {
  const TerrainCode clearing[] = {TerrainCode::Grassland, TerrainCode::Earth, TerrainCode::Forest,
                                  TerrainCode::HorizontalWall, TerrainCode::VerticalWall};
  const TerrainCode old_content[] = {TerrainCode::Water, TerrainCode::Mountain, TerrainCode::Castle,
                                     TerrainCode::Earth};
  for (TerrainCode code : clearing) {
    auto clean = std::make_unique<Canvas>(Looks::kAtEveryCall);
    TileArt(clean->screen, code, kX, kY);
    auto noisy = std::make_unique<Canvas>();
    noisy->Noise();
    TileArt(noisy->screen, code, kX, kY);
    EXPECT_EQ(noisy->picture().pixels(), clean->picture().pixels()) << static_cast<int>(code);
    for (TerrainCode old : old_content) {
      auto over = std::make_unique<Canvas>();
      TileArt(over->screen, old, kX, kY);
      TileArt(over->screen, code, kX, kY);
      EXPECT_EQ(over->picture().pixels(), clean->picture().pixels())
          << static_cast<int>(code) << " over " << static_cast<int>(old);
    }
  }
}

// A look between a cleared square's calls sees each of them drawn: black after the clear, the
// outline around the black after the box, the whole square in the outline's colour after the
// fill. With no look between them they are drawn in one go, and leave the same, also in the
// squares that reach the screen's first and last column and row.
TEST(TileArtTest, ALookInsideAClearedSquareSeesEachStepAndOneGoLeavesTheSame) {
  auto canvas = std::make_unique<Canvas>(Looks::kAtEveryCall);
  canvas->Noise();
  std::vector<std::map<int, int>> seen;
  static_cast<test_support::HookedHost&>(*canvas->host).hook =
      [&](const Picture& picture, ServiceCall) { seen.push_back(CountsInSquare(picture, kX, kY)); };
  TileArt(canvas->screen, TerrainCode::Earth, kX, kY);
  // The checkpoints of the clear, the box, the fill and the first dot.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[1], (std::map<int, int>{{0, 41 * 41}}));
  EXPECT_EQ(seen[2], (std::map<int, int>{{0, 39 * 39}, {6, 4 * 40}}));
  EXPECT_EQ(seen[3], (std::map<int, int>{{6, 41 * 41}}));

  const TerrainCode clearing[] = {TerrainCode::Grassland, TerrainCode::Earth, TerrainCode::Forest,
                                  TerrainCode::HorizontalWall, TerrainCode::VerticalWall};
  for (TerrainCode code : clearing) {
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{599, 439}, std::pair{kX, kY}}) {
      auto in_one_go = std::make_unique<Canvas>(Looks::kAtNone);
      auto call_by_call = std::make_unique<Canvas>(Looks::kAtEveryCall);
      for (Canvas* canvas : {in_one_go.get(), call_by_call.get()}) {
        canvas->Noise(x, y);
        TileArt(canvas->screen, code, x, y);
      }
      EXPECT_EQ(in_one_go->picture().pixels(), call_by_call->picture().pixels())
          << static_cast<int>(code) << " at (" << x << ", " << y << ")";
      EXPECT_EQ(in_one_go->host->checkpoints(), call_by_call->host->checkpoints());
    }
  }
}

TEST(TileArtTest, WaterOverWaterChangesNothingAndOverOtherPicturesIsClean) {
  auto once = std::make_unique<Canvas>();
  TileArt(once->screen, TerrainCode::Water, kX, kY);
  auto twice = std::make_unique<Canvas>();
  TileArt(twice->screen, TerrainCode::Water, kX, kY);
  TileArt(twice->screen, TerrainCode::Water, kX, kY);
  EXPECT_EQ(twice->picture().pixels(), once->picture().pixels());
  // None of these holds a blue pixel, so the first fill paints the whole inside blue.
  for (TerrainCode old : {TerrainCode::Grassland, TerrainCode::Mountain, TerrainCode::Castle}) {
    auto over = std::make_unique<Canvas>();
    TileArt(over->screen, old, kX, kY);
    TileArt(over->screen, TerrainCode::Water, kX, kY);
    EXPECT_EQ(over->picture().pixels(), once->picture().pixels()) << static_cast<int>(old);
  }
}

TEST(TileArtTest, MountainOverGrasslandKeepsTheDotsAsSpecksInTheGrey) {
  auto canvas = std::make_unique<Canvas>();
  TileArt(canvas->screen, TerrainCode::Grassland, kX, kY);
  TileArt(canvas->screen, TerrainCode::Mountain, kX, kY);
  for (const Pixel& dot : GrasslandDots()) {
    EXPECT_EQ(canvas->At(dot.x, dot.y), 6) << "dot at (" << dot.x << ", " << dot.y << ")";
  }
  // Dots in the grey, with the grey all around them, and a dot in the sky on the green.
  for (const auto& [x, y] : {std::pair{15, 25}, std::pair{30, 31}}) {
    EXPECT_EQ(canvas->At(x - 1, y), 8);
    EXPECT_EQ(canvas->At(x + 1, y), 8);
    EXPECT_EQ(canvas->At(x, y - 1), 8);
    EXPECT_EQ(canvas->At(x, y + 1), 8);
  }
  EXPECT_EQ(canvas->At(6, 5), 2);
  EXPECT_EQ(canvas->At(7, 34), 8);
  EXPECT_EQ(canvas->At(26, 34), 8);
}

TEST(TileArtTest, MountainOverCastleFillsOverTheGreyAlreadyThere) {
  auto canvas = std::make_unique<Canvas>();
  TileArt(canvas->screen, TerrainCode::Castle, kX, kY);
  TileArt(canvas->screen, TerrainCode::Mountain, kX, kY);
  // Both fills start on a tower's grey; only brown stops them, so they reach the green beyond.
  EXPECT_EQ(canvas->At(17, 12), 8);
  EXPECT_EQ(canvas->At(22, 10), 8);
  EXPECT_EQ(canvas->At(28, 20), 8);
  // The door is brown, a border for the fills; the towers' tops stay in the sky.
  EXPECT_EQ(canvas->At(20, 30), 6);
  EXPECT_EQ(canvas->At(6, 6), 8);
  EXPECT_EQ(canvas->At(35, 5), 8);
  EXPECT_EQ(canvas->At(24, 8), 2);
}

TEST(TileArtTest, CastleOverGrasslandShowsTheOneDotTheBuildingLeavesUncovered) {
  auto canvas = std::make_unique<Canvas>();
  TileArt(canvas->screen, TerrainCode::Grassland, kX, kY);
  TileArt(canvas->screen, TerrainCode::Castle, kX, kY);
  // The towers cover the dots at x = 5, 10, 15, 25, 30, 35, the block and the door those at
  // x = 20 from y = 16 down; only (20, 11) stays on the green.
  EXPECT_EQ(CountsInSquare(canvas->picture(), kX, kY),
            (std::map<int, int>{{2, 809}, {8, 781}, {6, 91}}));
  EXPECT_EQ(canvas->At(20, 11), 6);
}

TEST(TileArtTest, ClippingDropsOnlyWhatLiesOffTheScreen) {
  for (const auto& [c, looks] : EveryCaseWithBothLooks()) {
    SCOPED_TRACE(static_cast<int>(c.code));
    SCOPED_TRACE(static_cast<int>(looks));
    auto reference = std::make_unique<Canvas>(looks);
    TileArt(reference->screen, c.code, kX, kY);
    // The last cell of the screen: its column 40 and row 40 fall outside and nothing wraps.
    auto corner = std::make_unique<Canvas>(looks);
    TileArt(corner->screen, c.code, 600, 440);
    for (int dy = 0; dy < 40; ++dy) {
      for (int dx = 0; dx < 40; ++dx) {
        ASSERT_EQ(corner->picture().At(600 + dx, 440 + dy), reference->At(dx, dy))
            << "at (" << dx << ", " << dy << ")";
      }
    }
    EXPECT_EQ(PixelsOutside(corner->picture(), 600, 440, 639, 479, 0), 0);
    // A cell just left of the screen paints column 0 with its right edge and nothing else.
    auto left = std::make_unique<Canvas>(looks);
    TileArt(left->screen, c.code, -40, kY);
    for (int dy = 0; dy <= 40; ++dy) {
      ASSERT_EQ(left->picture().At(0, kY + dy), reference->At(40, dy)) << "at row " << dy;
    }
    EXPECT_EQ(PixelsOutside(left->picture(), 0, kY, 0, kY + 40, 0), 0);
  }
}

// Water, mountain and castle do not clear their square, and the marker neither: drawn over the
// picture they left, whatever was there before, not one of their calls changes a pixel. That is
// what lets a pass over a still view make their calls without drawing them.
TEST(TileArtTest, WaterMountainCastleAndTheMarkerOverTheirOwnPictureChangeNothingAtAnyCall) {
  const std::function<void(ScreenServices&)> artworks[] = {
      [](ScreenServices& s) { TileArt(s, TerrainCode::Water, kX, kY); },
      [](ScreenServices& s) { TileArt(s, TerrainCode::Mountain, kX, kY); },
      [](ScreenServices& s) { TileArt(s, TerrainCode::Castle, kX, kY); },
      [](ScreenServices& s) { DrawPlayerMarker(s); },
  };
  const TerrainCode before[] = {TerrainCode::Grassland, TerrainCode::Castle, TerrainCode::Mountain,
                                TerrainCode::Water, TerrainCode::Earth};
  for (size_t a = 0; a < std::size(artworks); ++a) {
    for (size_t b = 0; b <= std::size(before); ++b) {
      SCOPED_TRACE(a);
      SCOPED_TRACE(b);
      auto canvas = std::make_unique<Canvas>(Looks::kAtEveryCall);
      if (b < std::size(before)) {
        TileArt(canvas->screen, before[b], kX, kY);
        TileArt(canvas->screen, before[b], 320, 240);
      } else {
        canvas->Noise();
        canvas->Noise(320, 240);
      }
      artworks[a](canvas->screen);
      const PixelArray left = canvas->picture().pixels();
      const uint64_t changes = canvas->picture().changes().count();
      int calls = 0;
      int changed = 0;
      static_cast<test_support::HookedHost&>(*canvas->host).hook = [&](const Picture& picture,
                                                                       ServiceCall) {
        ++calls;
        if (picture.pixels() != left) ++changed;
      };
      artworks[a](canvas->screen);
      EXPECT_GT(calls, 0);
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(canvas->picture().pixels(), left);
      EXPECT_EQ(canvas->picture().changes().count(), changes);
    }
  }
}

// The memo draws what the artwork draws: the same pictures and the same checkpoints, for any
// order of codes on the squares of the view's grid (those cut by the screen's edges too) and on
// squares off it, with other drawing between them, whether looks come at every call or at none.
TEST(TileArtTest, TheArtworkMemoLeavesWhatTheArtworkLeaves) {
  const TerrainCode codes[] = {
      TerrainCode::Water,          TerrainCode::Grassland,    TerrainCode::Earth,
      TerrainCode::Forest,         TerrainCode::Mountain,     TerrainCode::Castle,
      TerrainCode::HorizontalWall, TerrainCode::VerticalWall, TerrainCode::Gate};
  std::mt19937 random(18);
  for (Looks looks : kBothLooks) {
    auto plain = std::make_unique<Canvas>(looks);
    auto memo_canvas = std::make_unique<Canvas>(looks);
    ArtworkMemo memo;
    for (int step = 0; step < 6000; ++step) {
      const int what = static_cast<int>(random() % 16);
      // Mostly the same few squares again, as passes over a still view draw them.
      constexpr int kXs[] = {-40, 0, 40, 80, 600};
      constexpr int kYs[] = {-40, 0, 40, 80, 440};
      const int x = kXs[random() % std::size(kXs)] + (what == 15 ? 7 : 0);
      const int y = kYs[random() % std::size(kYs)];
      if (what < 9) {
        TileArt(plain->screen, codes[what], x, y);
        memo.Draw(memo_canvas->screen, codes[what], x, y);
      } else if (what < 12) {
        DrawPlayerMarker(plain->screen);
        memo.DrawPlayerMarker(memo_canvas->screen);
      } else if (what < 14) {
        // Near the squares, or on the marker.
        const bool near_marker = random() % 3 == 0;
        const int dx = near_marker ? 300 + static_cast<int>(random() % 80)
                                   : static_cast<int>(random() % kScreenWidth);
        const int dy = near_marker ? 220 + static_cast<int>(random() % 80)
                                   : static_cast<int>(random() % kScreenHeight);
        const int color = static_cast<int>(random() % 16);
        plain->screen.Dot(dx, dy, color);
        memo_canvas->screen.Dot(dx, dy, color);
      } else {
        const TerrainCode code = codes[random() % std::size(codes)];
        TileArt(plain->screen, code, x, y);
        memo.Draw(memo_canvas->screen, code, x, y);
      }
      ASSERT_EQ(memo_canvas->picture().pixels(), plain->picture().pixels()) << "step " << step;
      ASSERT_EQ(memo_canvas->host->checkpoints(), plain->host->checkpoints()) << "step " << step;
    }
  }
}

TEST(TileArtTest, TheMarkerPaintsItsSixBoxesAndNothingElse) {
  auto canvas = std::make_unique<Canvas>();
  DrawPlayerMarker(canvas->screen);
  int painted = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int color = test_support::MarkerAt(x, y);
      ASSERT_EQ(canvas->picture().At(x, y), color < 0 ? 0 : color) << x << ", " << y;
      painted += color >= 0;
    }
  }
  // 21 x 21 red, 13 x 9 at the top, 9 x 7 at each side, 9 x 9 twice at the bottom.
  EXPECT_EQ(painted, 441 + 117 + 2 * 63 + 2 * 81);
}

}  // namespace
}  // namespace korvela
