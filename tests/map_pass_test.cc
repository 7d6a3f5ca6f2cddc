// The map pass: which cells it visits, its counter readout, where the cells land, the marker,
// and what it leaves alone.
#include "game/map_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "support/keys.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::CodeAt;
using test_support::ShowsMarker;
using test_support::ShowsText;
using test_support::StartedGame;

// The 40 x 40 pixels of a grassland cell at the corner (its column and row 40 belong to the
// neighbours): green with brown dots at the points of its table.
::testing::AssertionResult ShowsGrassland(const Picture& picture, int x0, int y0) {
  for (int dy = 0; dy < 40; ++dy) {
    for (int dx = 0; dx < 40; ++dx) {
      const bool full_row_dot = dy % 5 == 0 && dy >= 5 && dy <= 35 && dx % 10 == 5;
      const bool short_row_dot =
          dy % 5 == 1 && dy >= 11 && dy <= 31 && dx % 10 == 0 && dx >= 10 && dx <= 30;
      const int expected = full_row_dot || short_row_dot ? 6 : 2;
      if (picture.At(x0 + dx, y0 + dy) != expected) {
        return ::testing::AssertionFailure() << "(" << dx << ", " << dy << ") of the cell is "
                                             << int{picture.At(x0 + dx, y0 + dy)};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MapPassTest, TheStartPassVisitsUpToSixRowsBelowThePlayer) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  const Picture& picture = started->picture();
  game.screen.SetColor(15);
  DrawMapPass(game);
  // Cells 1 to 1798 + 588 = 2386 are visited; the counter's next step ends the pass.
  EXPECT_EQ(game.state.PassCell, 2387);
  EXPECT_EQ(game.state.PassRow, 25);
  EXPECT_EQ(game.state.PassColumn, 35);
  EXPECT_TRUE(ShowsText(picture, 1, 50, " 2387 "));
  // Cell 1202 (row 13, column 26) is grassland and lies at the top-left corner.
  ASSERT_EQ(CodeAt(1202), 1);
  EXPECT_TRUE(ShowsGrassland(picture, 0, 0));
  // The player's mountain lies at (320, 240) with the marker on top; the marker drawn after the
  // player's last row below covers the top edge of the cell under the player too.
  ASSERT_EQ(CodeAt(1798), 4);
  EXPECT_TRUE(ShowsMarker(picture));
  EXPECT_EQ(picture.At(321, 241), 2);
  EXPECT_EQ(picture.At(327, 274), 8);  // grey under the left ridge, left of the marker
  // The castle at 1804, six cells right of the player, at (560, 240).
  EXPECT_EQ(picture.At(560 + 20, 240 + 25), 8);
  EXPECT_EQ(picture.At(560 + 20, 240 + 30), 6);
}

TEST(MapPassTest, CellsJustOffTheTopAndLeftStillPaintTheirEdge) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  // The picture is black before this first pass; it is looked at just before a cell is drawn.
  bool seen_row = false;
  bool seen_column = false;
  started->host.hook = [&](const Picture& picture, ServiceCall) {
    // Row 12 lies at y = -40; its grassland and mountains paint screen row 0 with their green
    // bottom edge before row 13 covers it (the counter readout stands at x 392 to 439).
    if (!seen_row && game.state.PassCell == CellIndex(13, 1)) {
      seen_row = true;
      for (int x = 0; x < 392; ++x) ASSERT_EQ(picture.At(x, 0), 2) << x;
      EXPECT_EQ(picture.At(0, 1), 0);
    }
    // Column 25 lies at x = -40; its water paints screen column 0 with its blue right edge
    // before column 26 covers it.
    if (!seen_column && game.state.PassCell == CellIndex(15, 26)) {
      seen_column = true;
      for (int y = 80; y <= 120; ++y) ASSERT_EQ(picture.At(0, y), 1) << y;
      EXPECT_EQ(picture.At(1, 100), 0);
    }
  };
  ASSERT_EQ(CodeAt(CellIndex(15, 25)), 0);
  for (int column = 25; column <= 34; ++column) ASSERT_NE(CodeAt(CellIndex(12, column)), 9);
  DrawMapPass(game);
  EXPECT_TRUE(seen_row);
  EXPECT_TRUE(seen_column);
}

TEST(MapPassTest, APlayerInTheLastRowsSeesEveryCellVisitedAndNothingBelowTheMap) {
  for (int cell : {CellIndex(56, 40), CellIndex(61, 56), CellIndex(61, 10)}) {
    SCOPED_TRACE(cell);
    auto started = std::make_unique<StartedGame>();
    Game& game = started->game;
    started->PlaceAt(cell);
    DrawMapPass(game);
    EXPECT_EQ(game.state.PassCell, 5979);
    // The pass stops in the first step of a 62nd row.
    EXPECT_EQ(game.state.PassRow, 62);
    EXPECT_EQ(game.state.PassColumn, 1);
    EXPECT_TRUE(ShowsText(started->picture(), 1, 50, " 5979 "));
    EXPECT_TRUE(ShowsMarker(started->picture()));
    // Below row 61 no cell exists: with the picture black before the pass, it stays black there.
    const int first_row_below_map = 61 * 40 - 40 - game.state.ViewOffsetY + 41;
    for (int y = std::max(first_row_below_map, 0); y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(started->picture().At(x, y), 0);
    }
  }
}

TEST(MapPassTest, AShorterReadoutLeavesTheTailOfTheLongerOneBeforeIt) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  DrawMapPass(game);
  // Looks at the picture when the second pass is about to print its second readout.
  bool seen = false;
  started->host.hook = [&](const Picture& picture, ServiceCall) {
    if (seen || game.state.PassCell != 2) return;
    seen = true;
    EXPECT_TRUE(ShowsText(picture, 1, 50, " 1 87 "));
  };
  DrawMapPass(game);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(ShowsText(started->picture(), 1, 50, " 2387 "));
}

TEST(MapPassTest, EveryCounterStepIsPrintedAndCellsAreVisitedInOrder) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  // At the first checkpoint of each counter step the counter has moved on by one, the cell
  // number matches its row and column, and the readout shows the previous step's number: off
  // the screen or not, every cell's readout was printed. (Cells of rows 12 and 13 reach the
  // readout's text row and may cover it, as the game's own later cells do.)
  int last = 0;
  int faults = 0;
  started->host.hook = [&](const Picture& picture, ServiceCall) {
    const GameState& s = game.state;
    if (s.PassCell == last) return;
    if (s.PassCell != last + 1) ++faults;
    if (s.PassCell != (s.PassRow - 1) * kMapColumns + s.PassColumn) ++faults;
    const int row = RowOf(last);
    if (last > 0 && row != 12 && row != 13 && !ShowsText(picture, 1, 50, NumberText(last) + " "))
      ++faults;
    last = s.PassCell;
  };
  DrawMapPass(game);
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(last, 2387);
}

TEST(MapPassTest, AGateKeepsWhatThePictureShowedThere) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  // The gate in row 23, column 37, seen from two cells above it: it lies at (320, 320).
  ASSERT_EQ(CodeAt(CellIndex(23, 37)), 9);
  started->PlaceAt(CellIndex(21, 37));
  for (int y = 321; y < 360; ++y) {
    for (int x = 321; x < 360; ++x) game.screen.Dot(x, y, 13);
  }
  DrawMapPass(game);
  for (int y = 321; y < 360; ++y) {
    for (int x = 321; x < 360; ++x) ASSERT_EQ(started->picture().At(x, y), 13);
  }
  // Its neighbours to the left and above paint its first column and first row.
  EXPECT_EQ(started->picture().At(320, 325), 2);
  EXPECT_EQ(started->picture().At(330, 320), 2);
}

// Where no look can come, a pass takes shortcuts: the readouts of cells that draw nothing else
// go by with the last of them alone, and a cleared square is drawn in one box. Whatever
// checkpoint a script closes the game at, standing or after a step, it leaves the picture that
// a host looking at every call sees there.
TEST(MapPassTest, ClosedAtAnyCheckpointAGameLeavesWhatALookThereSees) {
  // Past the history page, a step to the right typed at checkpoint 45000.
  constexpr uint64_t kStep = 45000;
  const auto script = [](ScriptedHost& host, uint64_t close) {
    host.Type(kEnterKey).InWait().Type(kSpaceKey);
    if (close > kStep) host.AtCheckpoint(kStep).Type(kRightKey);
    host.AtCheckpoint(close).Close();
  };
  // Checkpoints spread over the standing passes and the step's passes, and a run in a row.
  std::vector<uint64_t> closes;
  for (uint64_t n = 5001; n < 90000; n += 2477) closes.push_back(n);
  for (uint64_t n = 40000; n < 40100; ++n) closes.push_back(n);
  std::sort(closes.begin(), closes.end());
  std::map<uint64_t, PixelArray> seen;
  test_support::HookedHost looking;
  script(looking, closes.back() + 1);
  looking.hook = [&](const Picture& picture, ServiceCall) {
    if (std::binary_search(closes.begin(), closes.end(), looking.checkpoints())) {
      seen[looking.checkpoints()] = picture.pixels();
    }
  };
  RunGame(looking);
  ASSERT_EQ(seen.size(), closes.size());
  for (const uint64_t n : closes) {
    ScriptedHost closing;
    script(closing, n);
    RunGame(closing);
    ASSERT_TRUE(closing.closed());
    ASSERT_NE(closing.last_picture(), nullptr);
    EXPECT_EQ(closing.last_picture()->pixels(), seen[n]) << "closed at checkpoint " << n;
  }
}

TEST(MapPassTest, PassesWithNoChangeRedrawTheSamePicture) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  DrawMapPass(game);
  const PixelArray first = started->picture().pixels();
  DrawMapPass(game);
  EXPECT_EQ(started->picture().pixels(), first);
}

}  // namespace
}  // namespace korvela
