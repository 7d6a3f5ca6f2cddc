// The hosts' one paced loop on a platform of the test's own, whose clock stands still until the
// test moves it and whose rests end exactly on time: the copies it hands over, the copies it owes,
// its rests, closing, and the repeats of a host with one thread.
#include "hosting/paced_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvela {
namespace {

using std::chrono::milliseconds;
using us = std::chrono::microseconds;

class TestPlatform : public PacedLoop::Platform {
 public:
  PaceTime now{0};
  bool closing = false;
  // What happens while the game rests, such as a close or the window being seen again.
  std::function<void()> during_rest;
  // What happens as a copy is handed over.
  std::function<void()> at_hand_over;
  // "copy T", "nothing new T" (a copy due with nothing drawn) and "rest T", T in microseconds.
  std::vector<std::string> log;

  PaceTime Now() override { return now; }
  bool HandOver(Picture& picture) override {
    if (at_hand_over) at_hand_over();
    const bool changed = !picture.TakeRowsToCopy().Empty();
    log.push_back((changed ? "copy " : "nothing new ") + std::to_string(now.count()));
    return changed;
  }
  void RestUntil(PaceTime until) override {
    log.push_back("rest " + std::to_string(until.count()));
    now = until;
    if (during_rest) std::exchange(during_rest, nullptr)();
  }
  bool Closing() const override { return closing; }
};

class PacedLoopTest : public testing::Test {
 protected:
  // The window's next copy at 100 ms, and a picture whose first state has been copied.
  PacedLoopTest() {
    schedule.Publish(milliseconds(100), true);
    picture.TakeRowsToCopy();
  }

  PacedLoop& Loop(Pacing pacing = Pacing::kPaced, KeyInput* repeats = nullptr) {
    loop.emplace(platform, pacing, schedule, keys, repeats);
    return *loop;
  }
  // Draws at `at` up to a drawing call that the host looks at; the drawing changes a pixel unless
  // `changing` is false.
  // Returns at which drawing call from here the next look is to come (0: at the host's count).
  int Draw(PaceTime at, bool changing = true) {
    platform.now = at;
    if (changing) picture.Dot(1, 1, picture.At(1, 1) ^ 1);
    return loop->Checkpoint(picture, ServiceCall::kDraw, ++checkpoints);
  }
  void Poll(PaceTime at) {
    platform.now = at;
    loop->Checkpoint(picture, ServiceCall::kPoll, ++checkpoints);
  }
  // A key's pass of 500 us and 1000 checkpoints, from the poll at 10 ms to the one at 10.5 ms
  // that is the 1000th after it. `ended`: the game takes the key at the first poll and the pass
  // changes a pixel, so the second poll ends the key's pass; otherwise the key waits all along
  // and the game never rests.
  void KeyPass(bool ended) {
    keys.Press(kRightKey);
    Poll(milliseconds(10));
    if (ended) {
      ASSERT_TRUE(keys.Take().has_value());
      picture.Dot(3, 3, 9);
    }
    checkpoints += 999;
    Poll(us(10500));
  }

  TestPlatform platform;
  CopySchedule schedule;
  KeyBuffer keys;
  Picture picture;
  // The host's count of checkpoints: the calls between two looks pass with a count.
  uint64_t checkpoints = 0;
  std::optional<PacedLoop> loop;
};

using Log = std::vector<std::string>;

// The least run-up is 0.05 ms: with no pass timed yet and rests that end on time it is the whole
// run-up, so the game wakes 0.05 ms before each copy.
TEST_F(PacedLoopTest, RestsUntilTheRunUpAndGivesEachCopyAtItsTime) {
  Loop();
  Poll(milliseconds(10));
  Draw(milliseconds(100));
  // Given at 100 ms; the window's next copy is then one interval, 33 ms, on.
  EXPECT_EQ(platform.log, (Log{"rest 99950", "copy 100000", "rest 132950"}));
  EXPECT_EQ(loop->rests(), 2u);
}

// A key's pass runs at once, mostly far from any copy: no look could take one there, so the
// looks come as many calls apart as the last pass made in half the time left before the run-up,
// and never more than that pass's calls; near the run-up, at the host's count again.
TEST_F(PacedLoopTest, FarFromTheRunUpTheLooksComeAsFewAsHalfTheTimeLeftAllows) {
  Loop();
  KeyPass(/*ended=*/false);
  // The run-up to the copy at 100 ms begins at 99.95 ms (the least run-up alone: no copy given
  // yet); from 99.7 ms half the time left, 125 us, holds 250 of the pass's calls.
  EXPECT_EQ(Draw(milliseconds(50)), 1000);
  EXPECT_EQ(Draw(us(99700)), 250);
  // 25 us hold 50 calls, fewer than the count's 64.
  EXPECT_EQ(Draw(us(99900)), 0);
  EXPECT_EQ(platform.log, Log{});
}

// In the run-up the copy goes out at the call that ends the run-up's part of a pass, the copy's
// number's part of the last pass's calls, before its time; the looks come at that call, or more
// often as the copy's time nears.
TEST_F(PacedLoopTest, InTheRunUpTheCopyGoesOutAtTheCallThatEndsItsPartOfThePass) {
  Loop();
  KeyPass(/*ended=*/true);
  EXPECT_EQ(platform.log, Log{"rest 99950"});
  // The first copy's part is nothing: it goes out at the first call of its run-up. The second's
  // is 0.618 of a pass (the golden ratio's fraction): its run-up begins 309 us and the least
  // run-up before the copy at 133 ms, and ends 618 calls on, of which the time left holds 359.
  EXPECT_EQ(Draw(us(99960)), 359);
  EXPECT_EQ(platform.log, (Log{"rest 99950", "copy 99960", "rest 132641"}));
  checkpoints += 358;
  EXPECT_EQ(Draw(us(132900)), 100);
  checkpoints += 99;
  // 159 calls on, 30 us before its time: the count's 64 calls at a time, then the last 31.
  EXPECT_EQ(Draw(us(132970)), 64);
  checkpoints += 63;
  EXPECT_EQ(Draw(us(132975)), 64);
  checkpoints += 63;
  EXPECT_EQ(Draw(us(132978)), 31);
  checkpoints += 30;
  EXPECT_EQ(platform.log.size(), 3u);
  // The third copy's part is 0.236 of a pass: 118 us.
  Draw(us(132980));
  EXPECT_EQ(platform.log,
            (Log{"rest 99950", "copy 99960", "rest 132641", "copy 132980", "rest 165832"}));
}

// A copy of a key's pass goes out at its time, not at a call: one given before the poll that ends
// the pass could show it whole and not count as its copy.
TEST_F(PacedLoopTest, WhileAKeysPassIsDrawnTheCopyGoesOutAtItsTime) {
  Loop();
  KeyPass(/*ended=*/false);
  EXPECT_EQ(Draw(us(99960)), 0);
  EXPECT_EQ(Draw(us(99970)), 0);
  EXPECT_EQ(platform.log, Log{});
  Draw(milliseconds(100));
  EXPECT_EQ(platform.log, Log{"copy 100000"});
}

TEST_F(PacedLoopTest, ACopyDueWithNothingDrawnIsOwedUntilTheNextDrawing) {
  Loop();
  // Due at this poll, with nothing drawn since the last copy: the game runs on to draw.
  Poll(milliseconds(100));
  EXPECT_EQ(platform.log, (Log{"nothing new 100000"}));
  // The next look after something was drawn sends the owed copy, and rests until the next
  // run-up.
  platform.now = milliseconds(101);
  picture.Dot(2, 2, 7);
  loop->Checkpoint(picture, ServiceCall::kDraw, ++checkpoints);
  EXPECT_EQ(platform.log, (Log{"nothing new 100000", "copy 101000", "rest 132950"}));
}

// The title menu unpaced: a copy falls due while its picture stands still, and a key's pass then
// changes it. The copy goes out at the poll that ends the pass, and counts as a copy of that key.
TEST_F(PacedLoopTest, AnOwedCopyGoesOutAtThePollThatEndsAKeysPassAsItsCopy) {
  Loop(Pacing::kUnpaced);
  Poll(milliseconds(100));
  keys.Press(kDownKey);
  Poll(us(100500));
  ASSERT_TRUE(keys.Take().has_value());
  picture.Dot(2, 2, 7);
  uint64_t keys_shown = 0;
  platform.at_hand_over = [&] { keys_shown = loop->keys_finished(); };
  Poll(milliseconds(101));
  EXPECT_EQ(platform.log, (Log{"nothing new 100000", "nothing new 100500", "copy 101000"}));
  EXPECT_EQ(keys_shown, 1u);
}

// A pass that changed no pixel, with every change before it copied and no key waiting, is the
// title menu between keys: the game rests until a key, the longest rest at a time, and gives no
// copy, not even when one falls due. A pass that changes pixels keeps the run-ups.
TEST_F(PacedLoopTest, APassThatChangedNothingRestsUntilAKey) {
  Loop();
  Poll(milliseconds(10));
  Draw(milliseconds(100));
  // The pass that drew at 100 ms ends; the next one changes nothing.
  Poll(us(132960));
  // A key comes during the rest and wakes the game at 200 ms.
  platform.during_rest = [this] {
    platform.now = milliseconds(200);
    keys.Press(kDownKey);
  };
  Poll(us(132980));
  EXPECT_EQ(platform.log, (Log{"rest 99950", "copy 100000", "rest 132950", "rest 382980"}));
  // Its pass runs at once and draws; the copy goes out after a run-up, at the next copy.
  ASSERT_TRUE(keys.Take().has_value());
  Draw(milliseconds(201));
  Poll(milliseconds(202));
  ASSERT_EQ(platform.log.size(), 5u);
  EXPECT_TRUE(platform.log[4].starts_with("rest 232")) << platform.log[4];
  Draw(milliseconds(233));
  ASSERT_EQ(platform.log.size(), 7u);
  EXPECT_EQ(platform.log[5], "copy 233000");
}

// After a whole rest the game runs one more pass of a still picture: a pass that changes
// something after all is seen within a rest's time, and paced as ever.
TEST_F(PacedLoopTest, AStillPictureIsLookedAtAgainAfterEachRest) {
  Loop();
  Draw(milliseconds(100));
  Poll(us(132960));
  Poll(us(132980));
  EXPECT_EQ(platform.log, (Log{"copy 100000", "rest 132950", "rest 382980"}));
  Draw(milliseconds(383));
  EXPECT_EQ(platform.log.at(3), "copy 383000");
}

// Exploration straight from the title menu: the menu's short passes tell nothing of a map pass.
// After a screen clear the first pass is drawn at once, as after a wait, and the pass after it
// is paced again; with no clear the same pass rests until the run-up.
TEST_F(PacedLoopTest, AClearedScreensFirstPassIsDrawnAtOnce) {
  for (const bool cleared : {true, false}) {
    Loop();
    Poll(milliseconds(10));
    Draw(milliseconds(100));
    Poll(us(132960));
    // The pass that ends at the next poll changes the picture, by a clear or by a dot.
    if (cleared) {
      picture.Fill(0);
    } else {
      picture.Dot(5, 5, picture.At(5, 5) ^ 1);
    }
    const auto rested = [this] {
      return std::any_of(platform.log.begin(), platform.log.end(),
                         [](const std::string& line) { return line.starts_with("rest "); });
    };
    platform.log.clear();
    Poll(us(132970));
    Draw(us(134000));
    EXPECT_EQ(rested(), !cleared) << (cleared ? "cleared" : "not cleared");
    if (!cleared) continue;
    Poll(us(135000));
    Draw(us(136000));
    EXPECT_TRUE(rested());
  }
}

TEST_F(PacedLoopTest, AWaitDrawsNothingAndOwesNothing) {
  Loop();
  platform.now = milliseconds(100);
  loop->Checkpoint(picture, ServiceCall::kWait, ++checkpoints);
  picture.Dot(2, 2, 7);
  loop->Checkpoint(picture, ServiceCall::kDraw, ++checkpoints);
  EXPECT_EQ(platform.log, (Log{"nothing new 100000"}));
  // Between a wait's checkpoints it rests until the copy it heads for, the window's next one.
  loop->Idle();
  EXPECT_EQ(platform.log.back(), "rest 133000");
  // Once that copy has gone out, nothing is due: the wait rests as long as any rest, until a key.
  loop->Checkpoint(picture, ServiceCall::kWait, ++checkpoints);
  loop->Idle();
  EXPECT_EQ(platform.log, (Log{"nothing new 100000", "rest 133000", "copy 133000", "rest 383000"}));
}

TEST_F(PacedLoopTest, AHiddenScreenGetsNoCopyAndTheGameRestsTheLongestRest) {
  schedule.Publish(milliseconds(100), false);
  Loop();
  // Seen again during the rest: the copy that is due then goes out at once.
  platform.during_rest = [this] { schedule.Publish(milliseconds(100), true); };
  Draw(milliseconds(100));
  EXPECT_EQ(platform.log, (Log{"rest 350000", "copy 350000", "rest 382950"}));
  // A wait rests as long as any rest while nothing can be seen.
  schedule.Publish(milliseconds(383), false);
  loop->Idle();
  EXPECT_EQ(platform.log.back(), "rest 632950");
}

TEST_F(PacedLoopTest, UnpacedTheGameGivesItsCopiesAndNeverRests) {
  Loop(Pacing::kUnpaced);
  for (const int at : {50, 100, 120, 133, 140}) Draw(milliseconds(at));
  EXPECT_EQ(platform.log, (Log{"copy 100000", "copy 133000"}));
  EXPECT_EQ(loop->rests(), 0u);
}

TEST_F(PacedLoopTest, AClosingEndsTheGameAtACheckpointAndAfterARest) {
  Loop();
  platform.during_rest = [this] { platform.closing = true; };
  try {
    Poll(milliseconds(10));
    FAIL() << "a close during the rest did not end the game";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(platform.log, (Log{"rest 99950"}));
  EXPECT_THROW(loop->Checkpoint(picture, ServiceCall::kDraw, ++checkpoints), ProgramEnd);
}

// A page has no other thread: a held key's repeat falls due while the game rests, so the rest
// ends for it, 2 ms after its time, and the loop presses it.
TEST_F(PacedLoopTest, AOneThreadHostsRepeatEndsARestAndIsPressedAfterIt) {
  schedule.Publish(milliseconds(1000), true);
  const Trace trace;
  KeyInput input(keys, trace);
  Loop(Pacing::kPaced, &input);
  input.Down(1, Key{0, 77}, 0);
  ASSERT_TRUE(keys.Take().has_value());
  Poll(milliseconds(10));
  // No rest is longer than 250 ms; the second ends for the repeat at 502 ms.
  EXPECT_EQ(platform.log, (Log{"rest 260000", "rest 502000"}));
  EXPECT_EQ(keys.Size(), 1) << "the repeat was not pressed after the rest";
}

}  // namespace
}  // namespace korvela
