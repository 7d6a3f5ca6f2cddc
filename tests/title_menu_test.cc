// The title menu: its picture, the moving highlight and its bounds, and the two ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "hosting/scripted_host.h"
#include "support/keys.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::ShowsText;
using test_support::StartedGame;

bool AllBlack(const Picture& picture) {
  for (uint8_t pixel : picture.pixels()) {
    if (pixel != 0) return false;
  }
  return true;
}

constexpr int kYellow = 14;
constexpr int kGrey = 7;
constexpr int kWhite = 15;

TEST(TitleMenuTest, APassDrawsTheBoxTheItemsTheVersionTheYearAndTheTitle) {
  StartedGame run;
  EXPECT_FALSE(TitleMenuPass(run.game));
  const Picture& picture = run.services.picture();

  // The outline from (200, 100) to (400, 270), corners included, with nothing filled inside.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{200, 100},
                                                      {400, 100},
                                                      {200, 270},
                                                      {400, 270},
                                                      {300, 100},
                                                      {300, 270},
                                                      {200, 185},
                                                      {400, 185}}) {
    EXPECT_EQ(picture.At(x, y), kGrey) << x << "," << y;
  }
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {199, 100}, {401, 270}, {200, 99}, {400, 271}, {201, 101}, {399, 269}, {300, 150}}) {
    EXPECT_EQ(picture.At(x, y), 0) << x << "," << y;
  }

  EXPECT_TRUE(ShowsText(picture, 8, 30, "Start a new game", kYellow));
  EXPECT_TRUE(ShowsText(picture, 12, 30, "Continue a game", kGrey));
  EXPECT_TRUE(ShowsText(picture, 16, 30, "Exit this game", kGrey));
  EXPECT_TRUE(ShowsText(picture, 28, 1, "v1.00", kGrey));
  EXPECT_TRUE(ShowsText(picture, 28, 75, "c2000", kGrey));
  EXPECT_TRUE(ShowsText(picture, 1, 30, "Destiny of Korvela", kWhite));

  // The title is the last text: white stays set and its line break leaves the cursor on row 2.
  EXPECT_EQ(run.services.text().foreground(), kWhite);
  EXPECT_EQ(run.services.text().row(), 2);
  EXPECT_EQ(run.services.text().column(), 1);
}

TEST(TitleMenuTest, TheHighlightMovesOneItemPerKeyAndStopsAtBothEnds) {
  struct Case {
    std::vector<Key> keys;
    int selection;
  };
  const Key letter{'x', 45};
  const std::vector<Case> cases = {
      {{}, 1},
      {{kUpKey}, 1},
      {{kDownKey}, 2},
      {{kDownKey, kDownKey}, 3},
      {{kDownKey, kDownKey, kDownKey, kDownKey}, 3},
      {{kDownKey, kDownKey, kUpKey}, 2},
      {{kUpKey, kUpKey, kDownKey}, 2},
      // Enter on the second item does nothing, and the menu goes on.
      {{kDownKey, kEnterKey}, 2},
      {{kEscapeKey, letter, kSpaceKey, kLeftKey, kRightKey}, 1},
  };
  for (const Case& c : cases) {
    StartedGame run(c.keys);
    // One pass per key, and one more with nothing waiting, which changes nothing.
    for (size_t pass = 0; pass <= c.keys.size(); ++pass) ASSERT_FALSE(TitleMenuPass(run.game));
    EXPECT_EQ(run.game.state.MenuSelection, c.selection) << "after " << c.keys.size() << " keys";
    const Picture& picture = run.services.picture();
    EXPECT_TRUE(ShowsText(picture, 8, 30, "Start a new game", c.selection == 1 ? kYellow : kGrey));
    EXPECT_TRUE(ShowsText(picture, 12, 30, "Continue a game", c.selection == 2 ? kYellow : kGrey));
    EXPECT_TRUE(ShowsText(picture, 16, 30, "Exit this game", c.selection == 3 ? kYellow : kGrey));
  }
}

TEST(TitleMenuTest, KeysTypedAheadAreReadOnePerPass) {
  StartedGame run({kDownKey, kDownKey, kUpKey});
  const std::vector<int> after_each_pass = {2, 3, 2, 2};
  for (int expected : after_each_pass) {
    ASSERT_FALSE(TitleMenuPass(run.game));
    EXPECT_EQ(run.game.state.MenuSelection, expected);
  }
  EXPECT_EQ(run.host.polls(), 4);
}

TEST(TitleMenuTest, DownUpEnterStartsTheStory) {
  StartedGame run({kDownKey, kUpKey, kEnterKey});
  ASSERT_TRUE(run.RunUntilTheStory());
  EXPECT_EQ(run.host.polls(), 3);
  EXPECT_EQ(run.game.state.MenuSelection, 1);
  EXPECT_EQ(run.game.state.KeyText, kEnterText);
}

TEST(TitleMenuTest, EnterAlreadyWaitingLeavesOnTheFirstPassWithTheMenuNeverDrawn) {
  StartedGame run({kEnterKey});
  EXPECT_TRUE(TitleMenuPass(run.game));
  EXPECT_TRUE(AllBlack(run.services.picture()));
  EXPECT_EQ(run.services.text().foreground(), kWhite);
}

TEST(TitleMenuTest, EnterOnTheFirstItemSkipsTheDrawingOfItsPass) {
  StartedGame run({kDownKey, kUpKey, kEnterKey});
  ASSERT_FALSE(TitleMenuPass(run.game));
  ASSERT_FALSE(TitleMenuPass(run.game));
  // A pass that draws ends with its title's line break on row 2; moving the cursor shows
  // whether the leaving pass printed anything.
  run.services.Locate(20, 5);
  EXPECT_TRUE(TitleMenuPass(run.game));
  EXPECT_EQ(run.services.text().row(), 20);
  EXPECT_EQ(run.services.text().column(), 5);
}

TEST(TitleMenuTest, DownDownEnterEndsThroughTheOrderlyEndAfterOneMoreKey) {
  ScriptedHost host;
  host.Type({kDownKey, kDownKey, kEnterKey}).InWait().Type(Key{'q', 16});
  ScreenServices services(host);
  EXPECT_EQ(RunGame(services), 0);
  EXPECT_FALSE(host.closed());  // the key ended it, not the window
  EXPECT_FALSE(host.ran_dry());
  EXPECT_EQ(host.polls(), 3);
  const Picture& picture = services.picture();
  EXPECT_TRUE(ShowsText(picture, 30, 1, "Press any key to continue", kWhite));
  // The story never began: the menu is still there, the last item highlighted.
  EXPECT_TRUE(ShowsText(picture, 16, 30, "Exit this game", kYellow));
  EXPECT_TRUE(ShowsText(picture, 1, 30, "Destiny of Korvela", kWhite));
}

TEST(TitleMenuTest, TheOrderlyEndDoesNotCloseWithoutAFurtherKey) {
  ScriptedHost host;
  // Nothing the script can still give ends the prompt's wait, so the host closes the game.
  host.Type({kDownKey, kDownKey, kEnterKey}).AfterPolls(100);
  ScreenServices services(host);
  EXPECT_EQ(RunGame(services), 0);
  EXPECT_TRUE(host.ran_dry());
  EXPECT_TRUE(host.closed());
  EXPECT_TRUE(ShowsText(services.picture(), 30, 1, "Press any key to continue", kWhite));
}

// The game's services, and their picture, end with the game: a host that shows the last picture
// afterwards (the page keeps it on the canvas) must have been handed it before. Under
// AddressSanitizer a host that kept a pointer into the services instead would fail here.
TEST(TitleMenuTest, TheHostHasTheLastPictureAfterTheGameHasEnded) {
  ScriptedHost host;
  host.Type({kDownKey, kDownKey, kEnterKey}).InWait().Type(Key{'q', 16});
  EXPECT_EQ(RunGame(host), 0);
  ASSERT_NE(host.last_picture(), nullptr);
  EXPECT_TRUE(ShowsText(*host.last_picture(), 30, 1, "Press any key to continue", kWhite));
  EXPECT_TRUE(ShowsText(*host.last_picture(), 16, 30, "Exit this game", kYellow));
}

}  // namespace
}  // namespace korvela
