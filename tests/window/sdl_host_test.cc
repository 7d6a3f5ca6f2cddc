// The window's host without a window: the error report's handoff when the window closes during
// it, and when the window cannot be told of it at all.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace korvela {
namespace {

// The game of these tests: one error report; No ends it with the error's status, like the game,
// and a close with the status it carries.
int ReportOnce(Host& host) {
  try {
    switch (host.AskErrorReport({9, 402, "Subscript out of range"})) {
      case ErrorAnswer::kNo:
        return kErrorExitStatus;
      case ErrorAnswer::kUnavailable:
        return 77;
      case ErrorAnswer::kYes:
        break;
    }
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

class SdlHostTest : public testing::Test {
 protected:
  // The event queue alone: the host wakes the window through it.
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }
};

// The window closes while the box is open and the box is then answered No, both before the game
// thread wakes: the close decides, and the status is that of a close.
TEST_F(SdlHostTest, CloseDuringTheReportEndsWithZeroWhateverTheAnswer) {
  for (int round = 0; round < 20; ++round) {
    SdlHost host;
    std::thread game([&host] { host.RunGameThread(ReportOnce); });
    while (!host.PendingReport()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    host.RequestClose();
    host.AnswerReport(ErrorAnswer::kNo);
    game.join();
    EXPECT_EQ(host.exit_status(), 0) << "round " << round;
  }
}

TEST_F(SdlHostTest, NoAnswersNineWithoutAClose) {
  SdlHost host;
  std::thread game([&host] { host.RunGameThread(ReportOnce); });
  while (!host.PendingReport()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  host.AnswerReport(ErrorAnswer::kNo);
  game.join();
  EXPECT_EQ(host.exit_status(), kErrorExitStatus);
}

// With every event type taken, the host cannot wake the window for the report: the report is
// unavailable at once (it goes to standard error) instead of waiting for ever. The event types
// stay taken for the life of a process, so this runs in a process of its own.
TEST_F(SdlHostTest, ReportWithNoWayToTheWindowIsUnavailable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        while (SDL_RegisterEvents(1) != static_cast<Uint32>(-1)) {
        }
        SdlHost host;
        std::thread game([&host] { host.RunGameThread(ReportOnce); });
        game.join();
        std::exit(host.exit_status());
      },
      testing::ExitedWithCode(77), "");
}

}  // namespace
}  // namespace korvela
