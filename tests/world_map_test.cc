// The world map: the embedded text, the load, the codes' counts and places, and reachability.
#include "world/world_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "hosting/scripted_host.h"
#include "support/walks.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::Blocks;

// These tests load the embedded map into a fresh WorldMap and compare it with fixed numbers: codes
// at known cells, totals per code, water edges and cell numbering. The walk tests then build Walks
// from cell 1798 on the same map and replay its key strings step by step, so they depend on the
// layout the earlier tests pin down. The last test checks that StartUp leaves a game at that same
// cell with the map loaded. Each test gets its own map from Loaded, so none can disturb another.
WorldMap Loaded() {
  WorldMap map;
  LoadWorldMap(map);
  return map;
}

TEST(WorldMapTest, TheTextHolds6076ItemsEachFollowedByAComma) {
  // 62 rows of 98 items make 6076, at two characters each. The size is asserted first because the
  // loop reads MapText[i + 1], which needs an even length.
  ASSERT_EQ(MapText.size(), 12152u);
  for (std::size_t i = 0; i < MapText.size(); i += 2) {
    ASSERT_TRUE(MapText[i] >= '0' && MapText[i] <= '9') << i;
    ASSERT_EQ(MapText[i + 1], ',') << i;
  }
  // The 62nd row is all zeros.
  EXPECT_EQ(MapText.substr(2 * kLastCell).find_first_not_of("0,"), std::string_view::npos);
}

TEST(WorldMapTest, SampleCellsHoldTheirCodes) {
  const WorldMap map = Loaded();
  // Cell 0 has no item in the text, where cell 1 comes first, yet its slot must hold Water.
  const std::pair<int, TerrainCode> samples[] = {
      {0, TerrainCode::Water},
      {1, TerrainCode::Water},
      {102, TerrainCode::Earth},
      {1798, TerrainCode::Mountain},
      {1804, TerrainCode::Castle},
      {5978, TerrainCode::Water},
      {1799, TerrainCode::Grassland},
      {2597, TerrainCode::Grassland},
      {CellIndex(23, 37), TerrainCode::Gate},
      {CellIndex(32, 32), TerrainCode::Gate},
      {CellIndex(23, 36), TerrainCode::HorizontalWall},
      {CellIndex(24, 48), TerrainCode::Gate},
      {CellIndex(31, 23), TerrainCode::Gate},
      {CellIndex(31, 32), TerrainCode::VerticalWall},
  };
  for (const auto& [cell, code] : samples) EXPECT_EQ(map[cell], code) << cell;
}

TEST(WorldMapTest, EachCodeOccursAsOftenAsTheMapSays) {
  const WorldMap map = Loaded();
  std::map<int, int> counts;
  // Counting starts at 1 because slot 0 is also Water and would raise that total by one. The
  // expected counts add up to 5978, one for each cell.
  for (int cell = 1; cell <= kLastCell; ++cell) ++counts[static_cast<int>(map[cell])];
  const std::map<int, int> expected = {{0, 2731}, {1, 2793}, {2, 1}, {4, 421},
                                       {6, 17},   {7, 7},    {8, 4}, {9, 4}};
  // Comparing whole maps also fails on a code that is not listed, such as 3 or 5.
  EXPECT_EQ(counts, expected);
  const int castles[] = {769,  893,  1016, 1627, 1804, 1941, 2285, 2610, 2883,
                         3585, 3649, 3958, 4189, 4633, 4850, 5205, 5452};
  for (const int cell : castles) EXPECT_EQ(map[cell], TerrainCode::Castle) << cell;
}

TEST(WorldMapTest, TheEdgesAreWaterExceptTheLastRow) {
  const WorldMap map = Loaded();
  for (int column = 1; column <= kMapColumns; ++column) {
    EXPECT_EQ(map[CellIndex(1, column)], TerrainCode::Water);
  }
  for (int row = 1; row <= kMapRows; ++row) {
    for (const int column : {1, 2, 97, 98}) {
      EXPECT_EQ(map[CellIndex(row, column)], TerrainCode::Water) << row << "," << column;
    }
  }
  std::vector<int> enterable_in_row_61;
  for (int column = 1; column <= kMapColumns; ++column) {
    if (!Blocks(map[CellIndex(61, column)])) enterable_in_row_61.push_back(CellIndex(61, column));
  }
  // Row 61 starts at cell 5881, so these are columns 10 to 14 and 56 to 58. A step down from them
  // would leave the map: 5890 + 98 is 5988, past 5978.
  EXPECT_EQ(enterable_in_row_61,
            (std::vector<int>{5890, 5891, 5892, 5893, 5894, 5936, 5937, 5938}));
}

TEST(WorldMapTest, The62ndRowIsNeverRead) {
  std::string text(MapText);
  // The step of two changes the digits and keeps the commas. The row is all zeros in the original,
  // so a 7 that was read would show up as a difference.
  for (std::size_t i = 2 * kLastCell; i < text.size(); i += 2) text[i] = '7';
  WorldMap changed;
  LoadWorldMap(changed, text);
  const WorldMap original = Loaded();
  for (int cell = 0; cell < WorldMap::kSlots; ++cell) ASSERT_EQ(changed[cell], original[cell]);
}

TEST(WorldMapTest, CellIndexNumbersRowByRow) {
  // Rows and columns count from 1: 18 full rows of 98 plus 34 is 1798. Cells 98 and 99 test the
  // row's end, where dividing without first subtracting 1 would put 98 in row 2.
  EXPECT_EQ(CellIndex(19, 34), 1798);
  EXPECT_EQ(RowOf(1798), 19);
  EXPECT_EQ(ColumnOf(1798), 34);
  EXPECT_EQ(RowOf(98), 1);
  EXPECT_EQ(ColumnOf(98), 98);
  EXPECT_EQ(RowOf(99), 2);
  EXPECT_EQ(ColumnOf(99), 1);
  EXPECT_TRUE(WorldMap::Contains(0));
  EXPECT_TRUE(WorldMap::Contains(5978));
  EXPECT_FALSE(WorldMap::Contains(5979));
  EXPECT_FALSE(WorldMap::Contains(-1));
}

TEST(WalksTest, From1798The2815CellsOfTheMapAreReachable) {
  const WorldMap map = Loaded();
  const Walks walks(map, 1798);
  EXPECT_EQ(walks.cells().size(), 2815u);
  EXPECT_EQ(walks.cells().front(), 1798);
  for (const int cell : walks.cells()) {
    // Within these bounds a step left, right or up from a reachable cell cannot wrap into another
    // row or leave the map.
    EXPECT_GE(RowOf(cell), 2);
    EXPECT_GE(ColumnOf(cell), 4);
    EXPECT_LE(ColumnOf(cell), 95);
    // The start holds Mountain itself, so only the cells entered after it are checked.
    if (cell != 1798) {
      EXPECT_FALSE(Blocks(map[cell])) << cell;
    }
  }
  // The same cells as the tests' own search over the map's text finds.
  EXPECT_EQ(std::set<int>(walks.cells().begin(), walks.cells().end()),
            test_support::ReachableCells(1798));
  EXPECT_TRUE(walks.Reaches(5890));   // row 61
  EXPECT_FALSE(walks.Reaches(2597));  // the grassland ringed by mountains
  EXPECT_FALSE(walks.Reaches(1700));  // the mountain north of the start
}

TEST(WalksTest, KeysLeadThroughEnterableCellsToTheCell) {
  const WorldMap map = Loaded();
  const Walks walks(map, 1798);
  EXPECT_EQ(walks.KeysTo(1798), "");
  EXPECT_EQ(walks.KeysTo(1799), "Right");
  for (const int goal : {5890, 5938, 102, 769, CellIndex(23, 37)}) {
    int cell = 1798;
    int steps = 0;
    std::string keys = walks.KeysTo(goal);
    for (std::size_t at = 0; at < keys.size(); ++steps) {
      // The last key has no space after it, so find gives npos and min cuts that to the length.
      // For "Right", end is 5 and at becomes 6, which ends the loop.
      const std::size_t end = std::min(keys.find(' ', at), keys.size());
      const std::string key = keys.substr(at, end - at);
      // Up and Down move one row of 98 cells. Any other word than the three named counts as Right.
      cell += key == "Up" ? -98 : key == "Down" ? 98 : key == "Left" ? -1 : 1;
      ASSERT_FALSE(Blocks(map[cell])) << "the walk to " << goal << " enters " << cell;
      at = end + 1;
    }
    EXPECT_EQ(cell, goal);
    // No walk is shorter than the cells' distance on the grid.
    EXPECT_GE(steps, std::abs(RowOf(goal) - 19) + std::abs(ColumnOf(goal) - 34));
  }
}

TEST(StartUpTest, SetsTheStartValuesOnACleanScreen) {
  ScriptedHost host;
  host.AfterPolls(1);
  // The screen is built on the host and the game on the screen, so they are declared in this order
  // and destroyed in reverse.
  ScreenServices screen(host);
  Game game(screen);
  StartUp(game);
  EXPECT_EQ(game.state.ViewOffsetX, 1000);
  EXPECT_EQ(game.state.ViewOffsetY, 480);
  EXPECT_EQ(game.state.PlayerCell, 1798);
  EXPECT_EQ(game.state.MenuSelection, 1);
  EXPECT_EQ(game.state.KeyText, "");
  EXPECT_EQ(game.world[1798], TerrainCode::Mountain);
  EXPECT_EQ(screen.text().foreground(), 15);
  for (const uint8_t pixel : screen.picture().pixels()) ASSERT_EQ(pixel, 0);
}

}  // namespace
}  // namespace korvela
