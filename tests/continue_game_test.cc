// "Continue a game": the place kept after every step that stands, and the menu's second item
// going back to it, on a host that keeps places in memory.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/game.h"
#include "support/keys.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::CodeAt;
using test_support::EnterableCell;
using test_support::PathKeys;
using test_support::ShowsMarker;
using test_support::ShowsText;
using test_support::StartedGame;

constexpr int kStart = 1798;

struct View {
  int cell, offset_x, offset_y;
  bool operator==(const View&) const = default;
};
std::ostream& operator<<(std::ostream& out, const View& v) {
  return out << "cell " << v.cell << " at offsets (" << v.offset_x << ", " << v.offset_y << ")";
}
View ViewOf(const GameState& s) { return {s.PlayerCell, s.ViewOffsetX, s.ViewOffsetY}; }

TEST(ContinueGameTest, EveryStepThatStandsIsKeptAndNoRefusedOne) {
  auto started =
      std::make_unique<StartedGame>([](ScriptedHost& host) { host.KeepPlacesInMemory(); });
  Game& game = started->game;
  KeyBuffer& keys = started->host.Keys();
  // At the start Up is refused and Right stands; from 1799 Left would lead back onto the start
  // cell, a mountain, and is refused.
  for (Key key : {kUpKey, kRightKey, kLeftKey}) {
    keys.Press(key);
    ExplorationPass(game);
  }
  EXPECT_EQ(started->host.places_kept(), std::vector<int>{1799});
  // A pass with no key, and keys that are not arrows, keep nothing.
  keys.Press(kEnterKey);
  ExplorationPass(game);
  ExplorationPass(game);
  EXPECT_EQ(started->host.places_kept(), std::vector<int>{1799});

  // The walk to the last row keeps each cell on the way, in order.
  const int last_row_cell = CellIndex(61, 12);
  std::vector<int> want = {1799};
  int at = 1799;
  for (Key key : PathKeys(1799, last_row_cell)) {
    at += key == kUpKey ? -98 : key == kLeftKey ? -1 : key == kRightKey ? 1 : 98;
    want.push_back(at);
    keys.Press(key);
    ExplorationPass(game);
  }
  ASSERT_EQ(at, last_row_cell);
  EXPECT_EQ(started->host.places_kept(), want);
  // The step south off the last row is refused after Yes: the place kept is the cell before it.
  started->host.Answer(ErrorAnswer::kYes);
  keys.Press(kDownKey);
  ExplorationPass(game);
  ASSERT_EQ(started->host.reports().size(), 1u);
  EXPECT_EQ(started->host.places_kept(), want);
  EXPECT_EQ(started->host.kept_place(), last_row_cell);
}

// The menu with the highlight on "Continue a game", then Enter.
std::unique_ptr<StartedGame> ContinueFromTheMenu(std::optional<int> kept) {
  return std::make_unique<StartedGame>([kept](ScriptedHost& host) {
    host.KeepPlacesInMemory(kept).Type({kDownKey, kEnterKey});
  });
}

TEST(ContinueGameTest, ContinueGoesBackToTheKeptCellWithTheViewOnIt) {
  // The offsets put the cell at the marker: 40 x column - 360 and 40 x row - 280.
  struct Case {
    int cell;
    View view;
  };
  for (const Case& c : {Case{2188, {2188, 40 * 32 - 360, 40 * 23 - 280}},  // row 23, column 32
                        Case{1804, {1804, 40 * 40 - 360, 40 * 19 - 280}},  // a castle
                        Case{5890, {5890, 40 * 10 - 360, 40 * 61 - 280}},  // the last row
                        Case{kStart, {kStart, 1000, 480}}}) {              // the start's mountain
    auto started = ContinueFromTheMenu(c.cell);
    ASSERT_TRUE(started->RunUntilTheStory()) << c.cell;
    // The pass that read Enter left at once: the second of the menu's passes.
    EXPECT_EQ(started->host.polls(), 2);
    ASSERT_EQ(started->game.continue_at, c.cell);
    ContinueAt(started->game, c.cell);
    EXPECT_EQ(ViewOf(started->game.state), c.view);
    // The screen is cleared as a story screen clears it: black, the cursor at the top left.
    for (uint8_t pixel : started->picture().pixels()) ASSERT_EQ(pixel, 0) << c.cell;
    EXPECT_EQ(started->services.text().row(), 1);
    EXPECT_EQ(started->services.text().column(), 1);
  }
}

TEST(ContinueGameTest, WithNoPlaceToGoBackToContinueDoesNothing) {
  // A host with nothing kept yet, and kept cells the explorer cannot stand on: outside the map,
  // water, a mountain other than the start, a wall. Each leaves the menu as on a host that keeps
  // nothing at all.
  const int wall = CellIndex(23, 36);
  const int mountain = CellIndex(19, 33);
  ASSERT_EQ(CodeAt(wall), 7);
  ASSERT_EQ(CodeAt(mountain), 4);
  const std::vector<std::optional<int>> nothing_to_continue = {std::nullopt, 0,   -5, 5979, 1,
                                                               mountain,     wall};
  auto menu = std::make_unique<StartedGame>(std::initializer_list<Key>{kDownKey, kEnterKey});
  for (int i = 0; i < 3; ++i) TitleMenuPass(menu->game);
  for (const std::optional<int>& kept : nothing_to_continue) {
    auto started = ContinueFromTheMenu(kept);
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(TitleMenuPass(started->game)) << kept.value_or(-1);
    EXPECT_EQ(started->game.state.MenuSelection, 2);
    EXPECT_FALSE(started->game.continue_at);
    EXPECT_EQ(started->picture().pixels(), menu->picture().pixels());
  }
}

TEST(ContinueGameTest, AWholeRunThatContinuesSkipsTheStoryAndExploresFromTheKeptCell) {
  // With the story screens the game would wait for a key, which this script never gives: the
  // host would then close the game as dry.
  ScriptedHost host;
  host.KeepPlacesInMemory(2188).Type({kDownKey, kEnterKey}).AfterPolls(3).Type(kRightKey);
  host.AfterPolls(3);
  EXPECT_EQ(RunGame(host), 0);
  EXPECT_FALSE(host.ran_dry());
  EXPECT_TRUE(host.closed());
  // Two passes of the menu, then exploration from 2188; Right to 2189 stands and is kept.
  ASSERT_TRUE(EnterableCell(2189));
  EXPECT_EQ(host.places_kept(), std::vector<int>{2189});
  EXPECT_EQ(host.kept_place(), 2189);
  const Picture* picture = host.last_picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(ShowsText(*picture, 1, 1, " 2189 "));
  EXPECT_TRUE(ShowsMarker(*picture));
}

TEST(ContinueGameTest, ANewGameStillBeginsAtTheStartWithAPlaceKept) {
  auto started = std::make_unique<StartedGame>([](ScriptedHost& host) {
    host.KeepPlacesInMemory(2188).Type({kEnterKey}).InWait().Type(kRightKey);
  });
  ASSERT_TRUE(started->RunUntilExploration());
  EXPECT_FALSE(started->game.continue_at);
  EXPECT_EQ(ViewOf(started->game.state), (View{kStart, 1000, 480}));
  // Its first step that stands replaces the kept place.
  ExplorationPass(started->game);
  EXPECT_EQ(started->host.kept_place(), 1799);
}

}  // namespace
}  // namespace korvela
