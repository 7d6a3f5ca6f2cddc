// The drawing primitives, checked against pixels that follow from their definitions.
#include "machine/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace korvela {
namespace {

using Points = std::set<std::pair<int, int>>;

Points PixelsOf(const Picture& picture, int color) {
  Points points;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (picture.At(x, y) == color) points.insert({x, y});
    }
  }
  return points;
}

int CountOf(const Picture& picture, int color) {
  return static_cast<int>(PixelsOf(picture, color).size());
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

TEST(PictureTest, LinesRoundHalvesAwayFromZeroWithBothEnds) {
  const LineCase cases[] = {
      {"shallow", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"shallow reversed", 4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"steep", 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"steep reversed", 1, 4, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"equal axes", 5, 5, 8, 2, {{5, 5}, {6, 4}, {7, 3}, {8, 2}}},
      {"leftward", 10, 10, 6, 11, {{10, 10}, {9, 10}, {8, 11}, {7, 11}, {6, 11}}},
      {"one point", 7, 7, 7, 7, {{7, 7}}},
      // x = -1 + i / 4: the half at i = 2 rounds away from zero, off the screen.
      {"from off the left edge", -1, 0, 0, 4, {{0, 3}, {0, 4}}},
      {"upward from off the left edge", 0, 4, -1, 0, {{0, 3}, {0, 4}}},
      // A mountain ridge segment, (25, 20)-(28, 2) at corner (0, 0): x = 25 + i / 6 meets a
      // half at i = 3, 9 and 15.
      {"ridge",
       25,
       20,
       28,
       2,
       {{25, 20},
        {25, 19},
        {25, 18},
        {26, 17},
        {26, 16},
        {26, 15},
        {26, 14},
        {26, 13},
        {26, 12},
        {27, 11},
        {27, 10},
        {27, 9},
        {27, 8},
        {27, 7},
        {27, 6},
        {28, 5},
        {28, 4},
        {28, 3},
        {28, 2}}},
  };
  for (const LineCase& c : cases) {
    Picture picture;
    picture.Line(c.x1, c.y1, c.x2, c.y2, 6);
    EXPECT_EQ(PixelsOf(picture, 6), c.expected) << c.name;
  }
}

TEST(PictureTest, LinesAreClippedNotWrapped) {
  Picture picture;
  picture.Line(630, 0, 650, 0, 4);
  EXPECT_EQ(CountOf(picture, 4), 10);  // x 630 to 639
  EXPECT_EQ(picture.At(0, 1), 0);      // nothing wrapped into the next row
  picture.Dot(-1, 5, 4);
  picture.Dot(640, 5, 4);
  picture.Dot(3, 480, 4);
  EXPECT_EQ(CountOf(picture, 4), 10);
}

TEST(PictureTest, BoxesTakeCornersInEitherOrder) {
  for (const bool reversed : {false, true}) {
    Picture outline;
    Picture filled;
    if (reversed) {
      outline.Box(30, 25, 10, 20, 7);
      filled.FilledBox(30, 25, 10, 20, 7);
    } else {
      outline.Box(10, 20, 30, 25, 7);
      filled.FilledBox(10, 20, 30, 25, 7);
    }
    // 21 x 6 pixels, both corners included.
    EXPECT_EQ(CountOf(filled, 7), 21 * 6);
    EXPECT_EQ(CountOf(outline, 7), 2 * 21 + 2 * 4);
    for (const auto& [x, y] : Points{{10, 20}, {30, 20}, {10, 25}, {30, 25}}) {
      EXPECT_EQ(outline.At(x, y), 7);
    }
    EXPECT_EQ(outline.At(20, 22), 0);  // inside the outline
    for (const auto& [x, y] : Points{{9, 20}, {31, 25}, {10, 19}, {30, 26}}) {
      EXPECT_EQ(filled.At(x, y), 0) << x << "," << y;
    }
  }
}

TEST(PictureTest, BoxesAreClippedAtTheScreenEdges) {
  Picture picture;
  picture.Box(600, 440, 640, 480,
              2);  // the last cell of the screen: its column and row 40 fall off
  EXPECT_EQ(CountOf(picture, 2), 40 + 40 - 1);  // the top and left edges share their corner
  picture.FilledBox(-5, -5, 2, 1, 3);
  EXPECT_EQ(CountOf(picture, 3), 3 * 2);
  picture.FilledBox(700, 10, 650, 20, 3);  // wholly off the screen
  EXPECT_EQ(CountOf(picture, 3), 3 * 2);
  // Its left side off the screen: the top and bottom edges from column 0 to 5, the right side
  // between them, nothing wrapped into the row above.
  picture.Box(-10, 100, 5, 110, 4);
  EXPECT_EQ(CountOf(picture, 4), 6 + 6 + 9);
  EXPECT_EQ(picture.At(639, 99), 0);
  EXPECT_EQ(picture.At(5, 105), 4);
}

TEST(PictureTest, FloodFillIsBoundedByTheBorderColourAlone) {
  Picture picture;
  picture.Box(10, 10, 30, 30, 6);
  // A wall of the fill colour inside the ring does not stop the fill.
  picture.Line(20, 11, 20, 29, 8);
  // Pixels of a third colour are painted over too.
  picture.Dot(25, 25, 3);
  picture.FloodFill(12, 12, 8, 6);
  EXPECT_EQ(CountOf(picture, 8), 19 * 19);
  EXPECT_EQ(CountOf(picture, 3), 0);
  EXPECT_EQ(CountOf(picture, 6), 4 * 20);
  EXPECT_EQ(picture.At(9, 10), 0);  // outside the ring
  EXPECT_EQ(picture.At(31, 31), 0);
}

TEST(PictureTest, FloodFillSeededOnTheBorderDoesNothing) {
  Picture picture;
  picture.Box(10, 10, 30, 30, 6);
  picture.FloodFill(10, 15, 8, 6);
  EXPECT_EQ(CountOf(picture, 8), 0);
  picture.FloodFill(-1, 15, 8, 6);  // a seed off the screen is skipped
  EXPECT_EQ(CountOf(picture, 8), 0);
}

TEST(PictureTest, FloodFillStopsAtTheScreenEdge) {
  Picture picture;
  picture.FloodFill(320, 240, 5, 6);
  EXPECT_EQ(CountOf(picture, 5), kPixelCount);
  // A second fill over its own colour still paints: the fill colour is no boundary.
  picture.Line(0, 100, 639, 100, 6);
  picture.FloodFill(0, 0, 9, 6);
  EXPECT_EQ(CountOf(picture, 9), 640 * 100);
}

TEST(PictureTest, FloodFillDoesNotSlipThroughDiagonalGaps) {
  Picture picture;
  // A diamond drawn with 45-degree lines: its outline has only diagonal steps.
  picture.Line(50, 40, 60, 50, 6);
  picture.Line(60, 50, 50, 60, 6);
  picture.Line(50, 60, 40, 50, 6);
  picture.Line(40, 50, 50, 40, 6);
  picture.FloodFill(50, 50, 8, 6);
  EXPECT_EQ(picture.At(50, 39), 0);
  EXPECT_EQ(picture.At(0, 0), 0);
  // Inside the outline the rows hold 1, 3, ..., 19, ..., 3, 1 pixels: 100 + 81.
  EXPECT_EQ(CountOf(picture, 8), 181);
}

TEST(PictureTest, CircleIsAClosedOutlineOfItsRadius) {
  Picture picture;
  picture.Circle(100, 100, 10, 10);
  for (const auto& [x, y] : Points{{110, 100}, {90, 100}, {100, 110}, {100, 90}}) {
    EXPECT_EQ(picture.At(x, y), 10) << x << "," << y;
  }
  for (const auto& [x, y] : PixelsOf(picture, 10)) {
    const int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
    EXPECT_GE(d2, 9 * 9);
    EXPECT_LE(d2, 11 * 11);
  }
  picture.FloodFill(100, 100, 10, 10);
  // The disc stays inside: nothing beyond the radius is painted.
  for (const auto& [x, y] : PixelsOf(picture, 10)) {
    EXPECT_LE((x - 100) * (x - 100) + (y - 100) * (y - 100), 11 * 11);
  }
  EXPECT_GT(CountOf(picture, 10), 300);  // about pi * 10 * 10
}

TEST(PictureTest, StartsBlackWithEveryRowChangedUntilTaken) {
  Picture picture;
  EXPECT_EQ(CountOf(picture, 0), kPixelCount);
  EXPECT_EQ(picture.changes().TakeRowsToCopy(), RowSet::All());
  EXPECT_FALSE(picture.changes().HasRowsToCopy());
  EXPECT_TRUE(picture.changes().TakeRowsToCopy().Empty());
}

// The rows as a list, from the top.
std::vector<int> RowsOf(const RowSet& rows) {
  std::vector<int> list;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (rows.Has(y)) list.push_back(y);
  }
  return list;
}
std::vector<int> Rows(int first, int last) {
  std::vector<int> list;
  for (int y = first; y <= last; ++y) list.push_back(y);
  return list;
}

struct MarkCase {
  const char* name;
  std::function<void(Picture&)> draw;
  std::vector<int> rows;
};

// What each drawing call marks, on a picture with a red square (100, 100)-(199, 199) and a blue
// box (300, 300)-(340, 340) on black, whose rows have all been taken: writing pixels' own values
// marks nothing, new values mark their rows and no others, and clipped calls mark nothing off the
// screen.
TEST(PictureTest, DrawingMarksExactlyTheRowsItChanges) {
  const MarkCase cases[] = {
      {"a dot of its own colour", [](Picture& p) { p.Dot(150, 150, 4); }, {}},
      {"a dot of a new colour", [](Picture& p) { p.Dot(150, 150, 5); }, {150}},
      {"dots off the screen",
       [](Picture& p) {
         p.Dot(-1, 5, 3);
         p.Dot(640, 5, 3);
         p.Dot(5, 480, 3);
         p.Dot(5, -1, 3);
       },
       {}},
      {"the square drawn again", [](Picture& p) { p.FilledBox(199, 199, 100, 100, 4); }, {}},
      {"a box on the square's own edge", [](Picture& p) { p.Box(100, 100, 199, 199, 4); }, {}},
      {"the blue box drawn again", [](Picture& p) { p.Box(300, 300, 340, 340, 1); }, {}},
      {"a filled box reaching past the square",
       [](Picture& p) { p.FilledBox(150, 190, 250, 210, 4); }, Rows(190, 210)},
      {"a box of a new colour", [](Picture& p) { p.Box(300, 300, 340, 340, 2); }, Rows(300, 340)},
      {"a box whose sides alone change", [](Picture& p) { p.Box(0, 150, 100, 199, 4); },
       Rows(150, 199)},
      {"a box half off the screen", [](Picture& p) { p.Box(-10, 470, 10, 490, 7); },
       Rows(470, 479)},
      {"a box wholly off the screen", [](Picture& p) { p.Box(-50, -50, -1, 479, 7); }, {}},
      {"a filled box off the bottom", [](Picture& p) { p.FilledBox(0, 480, 639, 600, 7); }, {}},
      {"a line along the square's row", [](Picture& p) { p.Line(100, 120, 199, 120, 4); }, {}},
      {"a line from above the screen", [](Picture& p) { p.Line(5, -20, 5, 20, 2); }, Rows(0, 20)},
      {"a fill of black with black", [](Picture& p) { p.FloodFill(320, 320, 0, 1); }, {}},
      {"a fill with a new colour", [](Picture& p) { p.FloodFill(320, 320, 6, 1); }, Rows(301, 339)},
      {"a fill in its border colour", [](Picture& p) { p.FloodFill(320, 320, 1, 1); },
       Rows(301, 339)},
      {"a fill seeded on its border", [](Picture& p) { p.FloodFill(300, 320, 6, 1); }, {}},
      {"a fill seeded off the screen", [](Picture& p) { p.FloodFill(-1, 320, 6, 1); }, {}},
      {"a circle drawn twice",
       [](Picture& p) {
         p.Circle(150, 150, 20, 4);
         p.changes().TakeRowsToCopy();
         p.Circle(150, 150, 20, 4);
       },
       {}},
      {"a circle of a new colour", [](Picture& p) { p.Circle(150, 150, 20, 9); }, Rows(130, 170)},
      {"a circle mostly off the screen", [](Picture& p) { p.Circle(320, 500, 30, 9); },
       Rows(470, 479)},
      {"the screen cleared to black", [](Picture& p) { p.Fill(0); },
       [] {
         std::vector<int> rows = Rows(100, 199);
         for (int y : Rows(300, 340)) rows.push_back(y);
         return rows;
       }()},
      {"rows moved up onto the same pixels", [](Picture& p) { p.MoveRowsUp(0, 16, 80); }, {}},
      // Rows 100 to 119 go to 90 to 109: rows 100 to 109 get red rows as red as they were.
      {"rows moved up onto others", [](Picture& p) { p.MoveRowsUp(90, 100, 20); }, Rows(90, 99)},
  };
  for (const MarkCase& c : cases) {
    Picture picture;
    picture.FilledBox(100, 100, 199, 199, 4);
    picture.Box(300, 300, 340, 340, 1);
    picture.changes().TakeRowsToCopy();
    uint32_t bands_before[PictureChanges::kBands];
    for (int band = 0; band < PictureChanges::kBands; ++band)
      bands_before[band] = picture.changes().BandChanges(band);
    const uint64_t changes_before = picture.changes().count();
    c.draw(picture);
    EXPECT_EQ(RowsOf(picture.changes().TakeRowsToCopy()), c.rows) << c.name;
    // A call that changed nothing leaves the count of changes and every band's count as they
    // were, so the text grid's cells there still count as printed.
    EXPECT_EQ(picture.changes().count() == changes_before, c.rows.empty()) << c.name;
    for (int band = 0; band < PictureChanges::kBands; ++band) {
      const bool touched = std::any_of(c.rows.begin(), c.rows.end(), [band](int y) {
        return y / PictureChanges::kBandHeight == band;
      });
      if (!touched) {
        EXPECT_EQ(picture.changes().BandChanges(band), bands_before[band]) << c.name;
      }
    }
  }
}

TEST(RowSetTest, RunsAreFoundAcrossItsWords) {
  RowSet rows;
  for (const int y : {0, 63, 64, 65, 127, 128, 300, 479}) rows.Add(y);
  std::vector<std::pair<int, int>> runs;
  rows.ForEachRun([&](int first, int last) { runs.push_back({first, last}); });
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{
                      {0, 0}, {63, 65}, {127, 128}, {300, 300}, {479, 479}}));
  runs.clear();
  RowSet::All().ForEachRun([&](int first, int last) { runs.push_back({first, last}); });
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 479}}));
  // Runs that end at a word's last row, and one that fills a whole word and ends in the next.
  RowSet ends;
  ends.Add(10, 63);
  ends.Add(66, 127);
  ends.Add(192, 260);
  runs.clear();
  ends.ForEachRun([&](int first, int last) { runs.push_back({first, last}); });
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{10, 63}, {66, 127}, {192, 260}}));
}

}  // namespace
}  // namespace korvela

namespace korvela {
namespace {

// The fill's definition, step by step: every pixel reached from the seed through left, right, up
// and down steps over pixels not of the border colour.
Picture ReferenceFill(const Picture& start, int x, int y, int fill, int border) {
  Picture result = start;
  if (start.At(x, y) == border) return result;
  std::vector<bool> reached(kPixelCount, false);
  std::vector<std::pair<int, int>> queue = {{x, y}};
  reached[y * kScreenWidth + x] = true;
  while (!queue.empty()) {
    const auto [px, py] = queue.back();
    queue.pop_back();
    result.Dot(px, py, fill);
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
      if (nx < 0 || ny < 0 || nx >= kScreenWidth || ny >= kScreenHeight) continue;
      if (reached[ny * kScreenWidth + nx] || start.At(nx, ny) == border) continue;
      reached[ny * kScreenWidth + nx] = true;
      queue.push_back({nx, ny});
    }
  }
  return result;
}

// The fill from the seed leaves the picture as its definition does.
::testing::AssertionResult FillsAsDefined(Picture& picture, int x, int y, int fill, int border) {
  const Picture expected = ReferenceFill(picture, x, y, fill, border);
  picture.FloodFill(x, y, fill, border);
  if (picture.pixels() == expected.pixels()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the fill from (" << x << ", " << y << ") in " << fill
                                       << " bounded by " << border << " paints otherwise";
}

TEST(PictureTest, FloodFillPaintsExactlyWhatItsDefinitionReaches) {
  std::mt19937 random(1234);
  for (int round = 0; round < 40; ++round) {
    Picture picture;
    // Random mazes of a few colours, dense enough to make ragged, winding regions.
    std::uniform_int_distribution<int> color(0, 3);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (random() % 100 < 38) picture.Dot(x, y, color(random));
      }
    }
    const int x = random() % kScreenWidth;
    const int y = random() % kScreenHeight;
    const int border = color(random);
    // Every other round fills in the border colour itself, as most of the pictures do.
    const int fill = round % 2 ? border : color(random);
    ASSERT_TRUE(FillsAsDefined(picture, x, y, fill, border)) << "round " << round;
  }
}

// Outlined squares as the map's cells draw them, some over others, some cut by the screen's
// edges, some holding specks, some with a gap in the outline, filled from inside.
TEST(PictureTest, FloodFillOfOutlinedSquaresPaintsWhatItsDefinitionReaches) {
  std::mt19937 random(99);
  for (int round = 0; round < 60; ++round) {
    Picture picture;
    std::uniform_int_distribution<int> color(0, 4);
    for (int i = 0; i < 30; ++i) {
      const int x = static_cast<int>(random() % 700) - 40;
      const int y = static_cast<int>(random() % 540) - 40;
      const int size = 2 + static_cast<int>(random() % 60);
      const int c = color(random);
      picture.FilledBox(x, y, x + size, y + size, color(random));
      picture.Box(x, y, x + size, y + size, c);
      if (random() % 4 == 0) picture.Dot(x + 1 + random() % size, y + 1 + random() % size, c);
      if (random() % 6 == 0) picture.Dot(x + size, y + 1 + random() % size, color(random));
    }
    const int x = random() % kScreenWidth;
    const int y = random() % kScreenHeight;
    const int border = color(random);
    const int fill = round % 3 ? border : color(random);
    ASSERT_TRUE(FillsAsDefined(picture, x, y, fill, border)) << "round " << round;
  }
}

}  // namespace
}  // namespace korvela
