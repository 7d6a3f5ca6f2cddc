// The story screens: the history page and its wait, the personal history, and the keys that
// reach exploration after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "hosting/scripted_host.h"
#include "support/keys.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::ReadRow;
using test_support::StartedGame;

// The picture while the history waits, after the keys typed for the menu: the window is closed
// inside the wait.
Picture HistoryScreen(std::vector<Key> menu_keys = {kEnterKey}) {
  ScriptedHost host;
  for (Key key : menu_keys) host.Type(key);
  host.InWait();
  ScreenServices services(host);
  EXPECT_EQ(RunGame(services), 0);
  EXPECT_TRUE(host.closed());  // closing the window ends the wait at once
  return services.picture();
}

TEST(StoryScreensTest, TheHistoryFillsItsRowsInWhite) {
  const Picture picture = HistoryScreen();
  EXPECT_EQ(ReadRow(picture, 1), "");
  EXPECT_EQ(ReadRow(picture, 2), "History of Korvela:");
  EXPECT_EQ(ReadRow(picture, 22), "");
  EXPECT_EQ(ReadRow(picture, 23), "");
  EXPECT_EQ(ReadRow(picture, 24), "(Press any key to continue)");
  for (int row = 25; row <= 30; ++row) EXPECT_EQ(ReadRow(picture, row), "") << "row " << row;
}

TEST(StoryScreensTest, TheHistoryIsOneTextOf19LinesWrappedBetweenWords) {
  const Picture picture = HistoryScreen();
  const std::vector<size_t> lengths = {68, 58, 78, 71, 74, 73, 64, 66, 66, 38,
                                       64, 67, 66, 71, 75, 68, 69, 72, 50};
  std::string whole;
  for (int i = 0; i < 19; ++i) {
    const std::string line = ReadRow(picture, 3 + i);
    EXPECT_EQ(line.size(), lengths[i]) << "row " << 3 + i << ": " << line;
    // Every cell is a white character on black, no line starts with a space, and no word is
    // split: the line ends in a word's last letter or its punctuation.
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_NE(line.front(), ' ') << line;
    EXPECT_EQ(line.find("  "), std::string::npos) << line;
    whole += (i == 0 ? "" : " ") + line;
  }
  // The dated episodes, from the first settlement to the warrior of 590.
  for (const char* part : {"year 30 ", "magic", "swamps", "palace", "590", "warrior",
                           "neighbouring provinces", "fortify", "siege"}) {
    EXPECT_NE(whole.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(whole.back(), '.');
}

TEST(StoryScreensTest, TheLongestLineEndsInColumn78OfRow5WithoutWrapping) {
  const Picture picture = HistoryScreen();
  const std::string row5 = ReadRow(picture, 5);
  ASSERT_EQ(row5.size(), 78u);
  EXPECT_NE(row5[77], ' ');
  // Columns 79 and 80 stay black, and the next row holds the next line, not a wrapped word.
  for (int x = 8 * 78; x < kScreenWidth; ++x) {
    for (int y = 64; y < 80; ++y) ASSERT_EQ(picture.At(x, y), 0);
  }
  EXPECT_EQ(ReadRow(picture, 6).size(), 71u);
}

TEST(StoryScreensTest, AfterADrawnMenuTheHistoryIsStillWhiteOnACleanScreen) {
  // The tests above had Enter waiting at the start, so the menu was never drawn and white was
  // the mode switch's; here the menu is drawn twice and its title leaves white set.
  const Picture picture = HistoryScreen({kDownKey, kUpKey, kEnterKey});
  EXPECT_EQ(ReadRow(picture, 2), "History of Korvela:");
  EXPECT_EQ(ReadRow(picture, 24), "(Press any key to continue)");
  // Every cell reads as a white character on black: nothing of the grey box or items is left.
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(ReadRow(picture, row).find('?'), std::string::npos) << "row " << row;
  }
  EXPECT_EQ(picture.At(400, 180), 0);  // the box's right edge, where no history text reaches
}

TEST(StoryScreensTest, TheStorySetsNoColourOfItsOwn) {
  // The window closes in the history's wait.
  StartedGame run([](ScriptedHost& host) { host.InWait(); });
  run.services.SetColor(3);
  run.services.Locate(12, 40);
  EXPECT_THROW(StoryScreens(run.game), ProgramEnd);
  // The screen clear alone puts the text at the top, in whatever colour was set before.
  EXPECT_EQ(ReadRow(run.picture(), 2, 3), "History of Korvela:");
  EXPECT_EQ(ReadRow(run.picture(), 24, 3), "(Press any key to continue)");
}

TEST(StoryScreensTest, AfterAKeyThePersonalHistoryStandsAloneOnAClearedScreen) {
  StartedGame run([](ScriptedHost& host) { host.Type(kEnterKey).InWait().Type(kSpaceKey); });
  ASSERT_TRUE(run.RunUntilExploration());
  const Picture& picture = run.services.picture();
  EXPECT_EQ(ReadRow(picture, 1), "");
  EXPECT_EQ(ReadRow(picture, 2), "Your history:");
  EXPECT_EQ(ReadRow(picture, 3), "You were born in the year 575");
  for (int row = 4; row <= 30; ++row) EXPECT_EQ(ReadRow(picture, row), "") << "row " << row;
  // The key that ended the wait is still waiting for exploration.
  EXPECT_EQ(run.services.PollKey(), " ");
  EXPECT_EQ(run.services.PollKey(), "");
}

TEST(StoryScreensTest, KeysTypedBeforeTheWaitDoNotEndIt) {
  StartedGame run([](ScriptedHost& host) { host.Type({kEnterKey, Key{'a', 30}, kRightKey}); });
  EXPECT_FALSE(run.RunUntilExploration());
  EXPECT_TRUE(run.host.ran_dry());  // the wait was still going when the script ran out
}

TEST(StoryScreensTest, KeysTypedBeforeTheWaitReachExplorationBeforeTheKeyThatEndedIt) {
  StartedGame run([](ScriptedHost& host) {
    host.Type({kEnterKey, Key{'a', 30}, kUpKey}).InWait().Type(kRightKey);
  });
  ASSERT_TRUE(run.RunUntilExploration());
  GameState& state = run.game.state;
  ExplorationPass(run.game);
  EXPECT_EQ(state.KeyText, "a");
  ExplorationPass(run.game);
  EXPECT_EQ(state.KeyText, kUpText);
  EXPECT_EQ(state.PlayerCell, 1798);  // north of the start is a mountain
  ExplorationPass(run.game);
  EXPECT_EQ(state.KeyText, kRightText);
  EXPECT_EQ(state.PlayerCell, 1799);
  EXPECT_EQ(state.ViewOffsetX, 1040);
}

TEST(StoryScreensTest, TheKeyThatEndsTheWaitIsTheFirstExplorationKey) {
  struct Case {
    Key key;
    int player_cell;
    int view_offset_x;
  };
  // At the start cell only a step east succeeds; keys with no meaning there change nothing.
  const std::vector<Case> cases = {
      {kRightKey, 1799, 1040}, {kLeftKey, 1798, 1000},     {kDownKey, 1798, 1000},
      {kEnterKey, 1798, 1000}, {Key{'q', 16}, 1798, 1000}, {kSpaceKey, 1798, 1000},
  };
  for (const Case& c : cases) {
    StartedGame run([&c](ScriptedHost& host) { host.Type(kEnterKey).InWait().Type(c.key); });
    ASSERT_TRUE(run.RunUntilExploration());
    ExplorationPass(run.game);
    EXPECT_EQ(run.game.state.KeyText, KeyText(c.key));
    EXPECT_EQ(run.game.state.PlayerCell, c.player_cell);
    EXPECT_EQ(run.game.state.ViewOffsetX, c.view_offset_x);
    EXPECT_EQ(run.game.state.ViewOffsetY, 480);
  }
}

}  // namespace
}  // namespace korvela
