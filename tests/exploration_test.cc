// Exploration: the position readout, one key per pass, the steps that are refused and the ones
// that stand, and the step south off the last row with its error report.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "game/game.h"
#include "game/map_pass.h"
#include "support/keys.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::CodeAt;
using test_support::EnterableCell;
using test_support::kCodesThatBlock;
using test_support::PathKeys;
using test_support::ReachableCells;
using test_support::ShowsText;
using test_support::StartedGame;

constexpr int kStart = 1798;  // row 19, column 34

struct View {
  int cell, offset_x, offset_y;
  bool operator==(const View&) const = default;
};

View ViewOf(const GameState& s) { return {s.PlayerCell, s.ViewOffsetX, s.ViewOffsetY}; }

std::ostream& operator<<(std::ostream& out, const View& v) {
  return out << "cell " << v.cell << " at offsets (" << v.offset_x << ", " << v.offset_y << ")";
}

bool KeepsTheViewOnThePlayer(const GameState& s) {
  return s.ViewOffsetX == 40 * ColumnOf(s.PlayerCell) - 360 &&
         s.ViewOffsetY == 40 * RowOf(s.PlayerCell) - 280;
}

int DeltaOf(Step step) {
  switch (step) {
    case Step::kUp:
      return -kMapColumns;
    case Step::kLeft:
      return -1;
    case Step::kRight:
      return 1;
    case Step::kDown:
      return kMapColumns;
  }
  return 0;
}

constexpr Step kSteps[] = {Step::kUp, Step::kLeft, Step::kRight, Step::kDown};

TEST(ExplorationTest, TheReachableWorldIsWhatTheMapPromises) {
  // A check of the tests' own search: 2815 cells, all inside rows 2 to 61 and columns 4 to 95.
  const std::set<int> cells = ReachableCells(kStart);
  EXPECT_EQ(cells.size(), 2815u);
  for (int cell : cells) {
    ASSERT_TRUE(RowOf(cell) >= 2 && ColumnOf(cell) >= 4 && ColumnOf(cell) <= 95) << cell;
  }
}

TEST(ExplorationTest, AtTheStartOnlyRightStandsAndTheRefusalsLeaveNoTrace) {
  auto unmoved = std::make_unique<StartedGame>();
  ExplorationPass(unmoved->game);
  for (Key key : {kUpKey, kLeftKey, kDownKey}) {
    auto started = std::make_unique<StartedGame>(std::initializer_list<Key>{key});
    ExplorationPass(started->game);
    EXPECT_EQ(ViewOf(started->game.state), (View{kStart, 1000, 480}));
    EXPECT_EQ(started->picture().pixels(), unmoved->picture().pixels());
  }
  auto started = std::make_unique<StartedGame>(std::initializer_list<Key>{kRightKey});
  Game& game = started->game;
  // The first readout, seen when the pass polls, still shows the start cell.
  bool seen = false;
  started->host.hook = [&](const Picture& picture, ServiceCall call) {
    if (call != ServiceCall::kPoll || seen) return;
    seen = true;
    EXPECT_TRUE(ShowsText(picture, 1, 1, " 1798 "));
  };
  ExplorationPass(game);
  EXPECT_EQ(ViewOf(game.state), (View{1799, 1040, 480}));
  EXPECT_EQ(game.state.KeyText, kRightText);
  seen = false;
  started->host.hook = [&](const Picture& picture, ServiceCall call) {
    if (call != ServiceCall::kPoll || seen) return;
    seen = true;
    EXPECT_TRUE(ShowsText(picture, 1, 1, " 1799 "));
  };
  ExplorationPass(game);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(game.state.KeyText.empty());
}

TEST(ExplorationTest, AStepOntoEachBlockingCodeIsUndone) {
  for (int code : kCodesThatBlock) {
    SCOPED_TRACE(code);
    int cases = 0;
    for (int cell : ReachableCells(kStart)) {
      for (Step step : kSteps) {
        if (cell == kStart || CodeAt(cell + DeltaOf(step)) != code) continue;
        auto started = std::make_unique<StartedGame>();
        started->PlaceAt(cell);
        const View before = ViewOf(started->game.state);
        TryStep(started->game, step);
        EXPECT_EQ(ViewOf(started->game.state), before);
        ++cases;
        break;
      }
      if (cases >= 8) break;
    }
    EXPECT_GT(cases, 0);
  }
}

TEST(ExplorationTest, GatesInTheWallsCanBeEnteredAndPassed) {
  struct GateCase {
    int from;
    Step step;
  };
  // The gates in row 23 (column 37) and in column 48 (row 24), crossed from the side each opens.
  for (const GateCase& c :
       {GateCase{CellIndex(22, 37), Step::kDown}, GateCase{CellIndex(24, 47), Step::kRight}}) {
    auto started = std::make_unique<StartedGame>();
    Game& game = started->game;
    started->PlaceAt(c.from);
    const int gate = c.from + DeltaOf(c.step);
    ASSERT_EQ(CodeAt(gate), 9);
    TryStep(game, c.step);
    EXPECT_EQ(game.state.PlayerCell, gate);
    EXPECT_TRUE(KeepsTheViewOnThePlayer(game.state));
    TryStep(game, c.step);
    EXPECT_EQ(game.state.PlayerCell, gate + DeltaOf(c.step));
  }
}

TEST(ExplorationTest, StandingOnAGateShowsTheCellThatWasThereBeforeTheStep) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  const Picture& picture = started->picture();
  started->PlaceAt(CellIndex(22, 37));
  ASSERT_EQ(CodeAt(CellIndex(22, 37)), 1);
  DrawMapPass(game);
  TryStep(game, Step::kDown);
  DrawMapPass(game);
  // The grassland's dots stay at (5, 5) and (35, 5) of the player's square, beside the marker.
  EXPECT_EQ(picture.At(325, 245), 6);
  EXPECT_EQ(picture.At(355, 245), 6);
  EXPECT_EQ(picture.At(326, 245), 2);
  EXPECT_EQ(picture.At(340, 260), 4);
}

TEST(ExplorationTest, KeysAreTakenOnePerPassAndOnlyArrowsStep) {
  auto started = std::make_unique<StartedGame>(std::initializer_list<Key>{
      kEnterKey, kSpaceKey, kEscapeKey, Key{'a', 30}, kRightKey, kRightKey});
  Game& game = started->game;
  for (int pass = 0; pass < 4; ++pass) {
    ExplorationPass(game);
    EXPECT_FALSE(game.state.KeyText.empty());
    EXPECT_EQ(ViewOf(game.state), (View{kStart, 1000, 480}));
  }
  ExplorationPass(game);
  EXPECT_EQ(ViewOf(game.state), (View{1799, 1040, 480}));
  ExplorationPass(game);
  EXPECT_EQ(ViewOf(game.state), (View{1800, 1080, 480}));
  EXPECT_EQ(started->host.Keys().Size(), 0);
  ExplorationPass(game);
  EXPECT_TRUE(game.state.KeyText.empty());
  EXPECT_EQ(ViewOf(game.state), (View{1800, 1080, 480}));
}

TEST(ExplorationTest, AnySequenceOfStepsKeepsTheViewOnThePlayer) {
  // Random walks from the start and from both stretches of the last row; the step's outcome is
  // predicted from the map's own rows, and each step south off the map brings one report.
  std::mt19937 random(1798);
  for (int first : {kStart, CellIndex(61, 12), CellIndex(61, 57)}) {
    SCOPED_TRACE(first);
    auto started = std::make_unique<StartedGame>();
    Game& game = started->game;
    for (int i = 0; i < 4000; ++i) started->host.Answer(ErrorAnswer::kYes);
    started->PlaceAt(first);
    int reports_expected = 0;
    for (int i = 0; i < 4000; ++i) {
      const Step step = kSteps[random() % 4];
      const View before = ViewOf(game.state);
      const int target = before.cell + DeltaOf(step);
      if (target > kLastCell) ++reports_expected;
      TryStep(game, step);
      ASSERT_TRUE(KeepsTheViewOnThePlayer(game.state)) << ViewOf(game.state);
      ASSERT_EQ(game.state.PlayerCell, EnterableCell(target) ? target : before.cell);
    }
    EXPECT_EQ(static_cast<int>(started->host.reports().size()), reports_expected);
    if (first != kStart) {
      EXPECT_GT(reports_expected, 0);
    }
  }
}

TEST(ExplorationTest, AStepSouthOffTheLastRowIsReportedThenRefusedOrEndsTheGame) {
  auto started = std::make_unique<StartedGame>();
  Game& game = started->game;
  KeyBuffer& keys = started->host.Keys();
  const int last_row_cell = CellIndex(61, 12);
  const std::vector<Key> walk = PathKeys(kStart, last_row_cell);
  ASSERT_FALSE(walk.empty());
  for (Key key : walk) {
    keys.Press(key);
    ExplorationPass(game);
  }
  ASSERT_EQ(ViewOf(game.state), (View{last_row_cell, 40 * 12 - 360, 40 * 61 - 280}));
  EXPECT_TRUE(started->host.reports().empty());
  ExplorationPass(game);
  const PixelArray before = started->picture().pixels();

  // Yes: the failed read counts as water, so the step is undone and the view stays.
  started->host.Answer(ErrorAnswer::kYes);
  keys.Press(kDownKey);
  ExplorationPass(game);
  ASSERT_EQ(started->host.reports().size(), 1u);
  const ErrorReport& report = started->host.reports()[0];
  EXPECT_EQ(report.number, 9);
  EXPECT_EQ(report.step, 402);
  EXPECT_EQ(report.message, "Subscript out of range");
  EXPECT_EQ(ViewOf(game.state), (View{last_row_cell, 40 * 12 - 360, 40 * 61 - 280}));
  EXPECT_EQ(started->picture().pixels(), before);

  // No ends the program with the error's number as its status.
  started->host.Answer(ErrorAnswer::kNo);
  keys.Press(kDownKey);
  try {
    ExplorationPass(game);
    ADD_FAILURE() << "the pass went on after No";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 9);
  }
  EXPECT_EQ(started->host.reports().size(), 2u);
}

TEST(ExplorationTest, AWholeGameThatStepsSouthOffTheMapAndAnswersNoEndsWithStatusNine) {
  // Through the menu (Enter), the history page (a space ends its wait and is used up by the
  // first pass), the walk to the last row, and the step south.
  ScriptedHost host;
  host.Type(kEnterKey).InWait().Type(kSpaceKey);
  for (Key key : PathKeys(kStart, CellIndex(61, 57))) host.AfterPolls(1).Type(key);
  host.AfterPolls(1).Type(kDownKey).Answer(ErrorAnswer::kNo).AfterPolls(5);
  EXPECT_EQ(RunGame(host), 9);
  ASSERT_EQ(host.reports().size(), 1u);
  EXPECT_EQ(host.reports()[0].step, 402);
  EXPECT_FALSE(host.ran_dry());
}

}  // namespace
}  // namespace korvela
