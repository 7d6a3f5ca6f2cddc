// The key buffer, the poll's texts, the wait for a key, the orderly end and the error report.
#include "machine/key_buffer.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "hosting/scripted_host.h"
#include "machine/screen_services.h"
#include "support/keys.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::ShowsText;

TEST(KeyBufferTest, KeepsTheFirst15KeysInOrderAndLosesTheRest) {
  KeyBuffer keys;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(keys.Press(Key{static_cast<uint8_t>('a' + i), 0}), i < 15);
  }
  EXPECT_EQ(keys.Size(), 15);
  EXPECT_EQ(keys.PressCount(), 20u);  // lost keys are still presses
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keys.Take()->character, 'a' + i);
  EXPECT_FALSE(keys.Take().has_value());
  // The ring goes on working after it wrapped.
  keys.Press(kUpKey);
  EXPECT_EQ(keys.Take(), kUpKey);
}

TEST(KeyBufferTest, PollTextsAreTheCharacterOrZeroAndTheScanCode) {
  EXPECT_EQ(kEnterText, std::string(1, '\r'));
  EXPECT_EQ(kUpText, std::string({'\0', 'H'}));
  EXPECT_EQ(kDownText, std::string({'\0', 'P'}));
  EXPECT_EQ(kLeftText, std::string({'\0', 'K'}));
  EXPECT_EQ(kRightText, std::string({'\0', 'M'}));
  EXPECT_EQ(KeyText(Key{'q', 16}), "q");
  // The constants are what the poll gives for their keys.
  EXPECT_EQ(KeyText(kEnterKey), kEnterText);
  EXPECT_EQ(KeyText(kUpKey), kUpText);
  EXPECT_EQ(KeyText(kDownKey), kDownText);
  EXPECT_EQ(KeyText(kLeftKey), kLeftText);
  EXPECT_EQ(KeyText(kRightKey), kRightText);
  // Nothing to destroy at the end of the program.
  static_assert(std::is_trivially_destructible_v<decltype(kEnterText)>);
}

TEST(ServicesTest, PollNeverWaitsAndReturnsTheOldestKey) {
  ScriptedHost host;
  host.Type({kDownKey, Key{'x', 45}}).AfterPolls(10);
  ScreenServices screen(host);
  EXPECT_EQ(screen.PollKey(), kDownText);
  EXPECT_EQ(screen.PollKey(), "x");
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(host.polls(), 3);
}

TEST(ServicesTest, TheWaitIgnoresKeysAlreadyWaitingAndLeavesItsKeyInTheBuffer) {
  ScriptedHost host;
  host.Type(Key{'a', 30}).InWait().Type(Key{'b', 48}).AfterPolls(5);
  ScreenServices screen(host);
  screen.WaitForKeyPress();
  EXPECT_EQ(screen.PollKey(), "a");
  EXPECT_EQ(screen.PollKey(), "b");
  EXPECT_FALSE(host.ran_dry());
}

TEST(ServicesTest, ALoneShiftEndsTheWaitAndLeavesNothing) {
  ScriptedHost host;
  host.InWait().PressShift().AfterPolls(5);
  ScreenServices screen(host);
  screen.WaitForKeyPress();
  EXPECT_EQ(screen.PollKey(), "");
}

TEST(ServicesTest, AKeyHeldUntilACheckpointArrivesThere) {
  ScriptedHost host;
  // Checkpoints 1 and 2 are the first two polls; the key is typed at checkpoint 3.
  host.AtCheckpoint(3).Type(kUpKey).AfterPolls(5);
  ScreenServices screen(host);
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(screen.PollKey(), kUpText);
  EXPECT_EQ(host.checkpoints(), 3u);
}

// A host that asks for a look at every 64th drawing call gets one there, and at every poll and
// wait; every call counts as a checkpoint.
TEST(ServicesTest, AHostLooksAtEverySoManyDrawingCallsAndAtEveryPollAndWait) {
  class LookCounter : public Host {
   public:
    LookCounter() : Host(64) {}
    KeyBuffer& Keys() override { return keys_; }
    void Idle() override {}
    ErrorAnswer AskErrorReport(const ErrorReport&) override { return ErrorAnswer::kYes; }
    std::vector<ServiceCall> looks;
    // The next look asks for the drawing call after it to look too.
    bool ask_for_next_draw = false;

   private:
    int Look(Picture&, ServiceCall call) override {
      looks.push_back(call);
      return std::exchange(ask_for_next_draw, false) ? 1 : 64;
    }
    KeyBuffer keys_;
  } host;
  ScreenServices screen(host);
  for (int i = 0; i < 640; ++i) screen.Dot(1, 1, 2);
  EXPECT_EQ(host.looks, std::vector<ServiceCall>(10, ServiceCall::kDraw));
  screen.PollKey();
  for (int i = 0; i < 63; ++i) screen.Dot(1, 1, 2);
  EXPECT_EQ(host.looks.size(), 11u);
  EXPECT_EQ(host.looks.back(), ServiceCall::kPoll);
  host.ask_for_next_draw = true;
  screen.Dot(1, 1, 2);
  EXPECT_EQ(host.looks.size(), 12u);
  EXPECT_EQ(host.checkpoints(), 640u + 1 + 64);
  // Asked for by that look, the next drawing call looks, and the count starts again from it.
  screen.Dot(1, 1, 2);
  EXPECT_EQ(host.looks.size(), 13u);
  for (int i = 0; i < 63; ++i) screen.Dot(1, 1, 2);
  EXPECT_EQ(host.looks.size(), 13u);
  screen.Dot(1, 1, 2);
  EXPECT_EQ(host.looks.size(), 14u);
  // Calls drawn in one go pass their checkpoints without a look, when the look the count is
  // heading for lies beyond them: from a look, 63 drawing calls come before the next.
  int drawn_in_one_go = 0;
  const auto unseen = [&](int count) {
    screen.DrawUnseen(
        count,
        [&] {
          for (int i = 0; i < count; ++i) screen.Dot(1, 1, 2);
        },
        [&](Picture&, TextGrid&) { ++drawn_in_one_go; });
  };
  unseen(63);
  EXPECT_EQ(drawn_in_one_go, 1);
  unseen(1);  // the 64th: it looks
  EXPECT_EQ(drawn_in_one_go, 1);
  EXPECT_EQ(host.looks.size(), 15u);
  unseen(64);
  EXPECT_EQ(host.looks.size(), 16u);
  unseen(63);
  EXPECT_EQ(drawn_in_one_go, 2);
  EXPECT_EQ(host.looks.size(), 16u);
  EXPECT_EQ(host.checkpoints(), 640u + 1 + 64 + 1 + 64 + 64 + 64 + 63);
}

TEST(ServicesTest, AWaitGoesOnToACheckpointThatEndsIt) {
  ScriptedHost host;
  // A wait makes checkpoints of its own, so a press held for a later one ends it.
  host.AtCheckpoint(4).PressShift().AfterPolls(5);
  ScreenServices screen(host);
  screen.WaitForKeyPress();
  EXPECT_FALSE(host.ran_dry());
  EXPECT_EQ(host.checkpoints(), 4u);
}

TEST(ServicesTest, ClosingEndsAWaitWithStatus0) {
  ScriptedHost host;
  host.InWait().Close();
  ScreenServices screen(host);
  try {
    screen.WaitForKeyPress();
    FAIL() << "the wait returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(host.closed());
  }
}

int RunOrderlyEnd(ScreenServices& screen) {
  try {
    screen.OrderlyEnd();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

TEST(ServicesTest, OrderlyEndPromptsOnRow30DropsWaitingKeysAndEndsOnTheNextKey) {
  ScriptedHost host;
  host.Type({kDownKey, kEnterKey}).InWait().PressShift().Type(kSpaceKey);
  ScreenServices screen(host);
  screen.Locate(29, 1);
  screen.Print("kept");
  screen.Locate(10, 4);
  const PixelArray before = screen.picture().pixels();
  EXPECT_EQ(RunOrderlyEnd(screen), 0);
  EXPECT_FALSE(host.closed());  // ended by the key, not by the window
  EXPECT_EQ(host.Keys().Size(), 0);
  // Everything above row 30 stays as it was; row 30 holds the prompt.
  for (int i = 0; i < 29 * 16 * kScreenWidth; ++i)
    ASSERT_EQ(screen.picture().pixels()[i], before[i]);
  EXPECT_TRUE(ShowsText(screen.picture(), 30, 1, "Press any key to continue"));
  EXPECT_TRUE(ShowsText(screen.picture(), 30, 26, std::string(55, ' ')));  // the rest is black
}

TEST(ServicesTest, OrderlyEndIsNotEndedByTheKeysTypedBeforeIt) {
  ScriptedHost host;
  host.Type({Key{'a', 30}, Key{'b', 48}}).InWait().PressShift();
  ScreenServices screen(host);
  EXPECT_EQ(RunOrderlyEnd(screen), 0);
  EXPECT_TRUE(host.closed());  // the script ran out: only closing the window ended it
}

TEST(ServicesTest, ErrorReportYesGoesOnNoEndsWithStatus9) {
  ScriptedHost host;
  host.Answer(ErrorAnswer::kYes).Answer(ErrorAnswer::kNo).AfterPolls(1);
  ScreenServices screen(host);
  screen.ReportError(9, 402, "Subscript out of range");
  try {
    screen.ReportError(9, 402, "Subscript out of range");
    FAIL() << "No did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 9);
  }
  ASSERT_EQ(host.reports().size(), 2u);
  EXPECT_EQ(host.reports()[0].Title(), "Unhandled Error #9");
  EXPECT_EQ(host.reports()[0].Text(), "Line: 402\nSubscript out of range\nContinue?");
}

TEST(ServicesTest, AnErrorReportThatCannotBeShownGoesOnAsForYes) {
  ScriptedHost host;
  host.AfterPolls(1);
  ScreenServices screen(host);
  ::testing::internal::CaptureStderr();
  screen.ReportError(9, 402, "Subscript out of range");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Unhandled Error #9"), std::string::npos);
  EXPECT_NE(written.find("Subscript out of range"), std::string::npos);
}

TEST(ServicesTest, ModeSwitchGivesABlackPictureAndWhiteOnBlackText) {
  ScriptedHost host;
  host.AfterPolls(1);
  ScreenServices screen(host);
  screen.FilledBox(0, 0, 639, 479, 5);
  screen.SetColor(3, 2);
  screen.Locate(9, 9);
  screen.ModeSwitch();
  for (const uint8_t pixel : screen.picture().pixels()) ASSERT_EQ(pixel, 0);
  EXPECT_EQ(screen.text().foreground(), 15);
  EXPECT_EQ(screen.text().background(), 0);
  EXPECT_EQ(screen.text().row(), 1);
  EXPECT_EQ(screen.text().column(), 1);
}

}  // namespace
}  // namespace korvela
