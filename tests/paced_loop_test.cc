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
  // How much later than asked each rest ends.
  PaceTime late_by{0};
  // What happens while the game rests, such as a close or the window being seen again.
  std::function<void()> during_rest;
  // What happens as a copy is handed over.
  std::function<void()> at_hand_over;
  // "copy", "nothing new" (a copy due with nothing drawn) and "rest" (to when it ends), and
  // their times.
  std::vector<std::string> log;
  std::vector<PaceTime> times;

  PaceTime Now() override { return now; }
  bool HandOver(Picture& picture) override {
    if (at_hand_over) at_hand_over();
    const bool changed = !picture.changes().TakeRowsToCopy().Empty();
    log.push_back(changed ? "copy" : "nothing new");
    times.push_back(now);
    return changed;
  }
  void RestUntil(PaceTime until) override {
    log.push_back("rest");
    times.push_back(until);
    now = until + late_by;
    if (during_rest) std::exchange(during_rest, nullptr)();
  }
  bool Closing() const override { return closing; }
};

class PacedLoopTest : public testing::Test {
 protected:
  // The window's next copy at 100 ms, and a picture whose first state has been copied.
  PacedLoopTest() {
    schedule.Publish(milliseconds(100), true);
    picture.changes().TakeRowsToCopy();
  }

  PacedLoop& Loop(Pacing pacing = Pacing::kPaced, KeyInput* repeats = nullptr) {
    loop.emplace(platform, pacing, schedule, keys, repeats);
    return *loop;
  }
  // Draws at `at` up to a drawing call that the host looks at; the drawing changes a pixel unless
  // `changing` is false.
  // Returns at which drawing call from here the next look is to come, at the host's count or
  // sooner.
  int Draw(PaceTime at, bool changing = true) {
    platform.now = at;
    if (changing) picture.Dot(1, 1, picture.At(1, 1) ^ 1);
    return loop->Look(picture, ServiceCall::kDraw, ++checkpoints);
  }
  void Poll(PaceTime at) {
    platform.now = at;
    loop->Look(picture, ServiceCall::kPoll, ++checkpoints);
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

// A rest that ends in the run-up to the copy at `copy`: the least run-up before it, or earlier
// by at most a part of the last pass's time (`pass`).
void ExpectIntoRunUp(PaceTime until, PaceTime copy, PaceTime pass = PaceTime{0}) {
  EXPECT_LE(until, copy - kLeastRunUp) << "a rest to " << until.count();
  EXPECT_GE(until, copy - kLeastRunUp - pass) << "a rest to " << until.count();
}

// With no pass timed yet and rests that end on time, the run-up is the least run-up alone.
TEST_F(PacedLoopTest, RestsUntilTheRunUpAndGivesEachCopyAtItsTime) {
  Loop();
  Poll(milliseconds(10));
  Draw(milliseconds(100));
  // Given at 100 ms; the window's next copy is then one interval, 33 ms, on.
  ASSERT_EQ(platform.log, (Log{"rest", "copy", "rest"}));
  ExpectIntoRunUp(platform.times[0], milliseconds(100));
  EXPECT_EQ(platform.times[1], milliseconds(100));
  ExpectIntoRunUp(platform.times[2], milliseconds(133));
  EXPECT_EQ(loop->rests(), 2u);
}

// A key's pass runs at once, mostly far from any copy: no look could take one there, so the
// looks come as many calls apart as the last pass makes before the run-up, never more than that
// pass's calls, and never fewer than the host's count; near the run-up, at the host's count.
TEST_F(PacedLoopTest, FarFromTheRunUpTheLooksComeAsFewAsTheTimeLeftAllows) {
  Loop();
  KeyPass(/*ended=*/false);
  // The last pass made 1000 calls in 500 us: two calls a microsecond.
  const auto ends_before_run_up = [](PaceTime now, int calls) {
    return now + us(calls / 2) <= milliseconds(100) - kLeastRunUp;
  };
  const int far = Draw(milliseconds(50));
  EXPECT_GT(far, kCallsPerLook);
  EXPECT_LE(far, 1000);
  const int nearer = Draw(milliseconds(100) - kLeastRunUp - us(300));
  EXPECT_GT(nearer, kCallsPerLook);
  EXPECT_LT(nearer, far);
  EXPECT_TRUE(ends_before_run_up(milliseconds(100) - kLeastRunUp - us(300), nearer));
  // Fewer calls than the count are left before the run-up.
  EXPECT_EQ(Draw(milliseconds(100) - kLeastRunUp - us(20)), kCallsPerLook);
  EXPECT_EQ(platform.log, Log{});
}

// In the run-up the copy goes out before its time, at a call of the run-up's part of the pass:
// the first copy's part is nothing, so it goes out at the first call of its run-up. Calls at the
// last pass's pace, looked at where the loop names, reach the next copy's call before its time,
// within a pass's calls of the run-up's start.
TEST_F(PacedLoopTest, InTheRunUpTheCopyGoesOutBeforeItsTimeWithinAPassOfCalls) {
  Loop();
  KeyPass(/*ended=*/true);
  ASSERT_EQ(platform.log, Log{"rest"});
  ExpectIntoRunUp(platform.times[0], milliseconds(100));
  const PaceTime first_call = platform.times[0] + us(10);
  Draw(first_call);
  ASSERT_EQ(platform.log, (Log{"rest", "copy", "rest"}));
  EXPECT_EQ(platform.times[1], first_call);
  // The pass took 500 us: the next run-up begins up to that much earlier.
  ExpectIntoRunUp(platform.times[2], milliseconds(133), us(500));
  const PaceTime due = milliseconds(133);
  PaceTime at = platform.times.back();
  const uint64_t run_up_start = checkpoints;
  // Two calls a microsecond, at the counts the loop names.
  while (platform.log.size() == 3) {
    const int calls = Draw(at);
    checkpoints += calls - 1;
    at += us((calls + 1) / 2);
    ASSERT_LT(at, due + milliseconds(1)) << "the copy never went out";
  }
  ASSERT_EQ(platform.log[3], "copy");
  EXPECT_LE(platform.times[3], due);
  EXPECT_LE(checkpoints - run_up_start, 1000u);
  ASSERT_EQ(platform.log.back(), "rest");
  ExpectIntoRunUp(platform.times.back(), due + kCopyInterval, us(500));
}

// A copy of a key's pass goes out at its time, not at a call: one given before the poll that ends
// the pass could show it whole and not count as its copy.
TEST_F(PacedLoopTest, WhileAKeysPassIsDrawnTheCopyGoesOutAtItsTime) {
  Loop();
  KeyPass(/*ended=*/false);
  EXPECT_EQ(Draw(milliseconds(100) - kLeastRunUp / 2), kCallsPerLook);
  EXPECT_EQ(Draw(milliseconds(100) - us(1)), kCallsPerLook);
  EXPECT_EQ(platform.log, Log{});
  Draw(milliseconds(100));
  EXPECT_EQ(platform.log, Log{"copy"});
  EXPECT_EQ(platform.times[0], milliseconds(100));
}

TEST_F(PacedLoopTest, ACopyDueWithNothingDrawnIsOwedUntilTheNextDrawing) {
  Loop();
  // Due at this poll, with nothing drawn since the last copy: the game runs on to draw.
  Poll(milliseconds(100));
  EXPECT_EQ(platform.log, (Log{"nothing new"}));
  // The next look after something was drawn sends the owed copy, and rests until the next
  // run-up.
  platform.now = milliseconds(101);
  picture.Dot(2, 2, 7);
  loop->Look(picture, ServiceCall::kDraw, ++checkpoints);
  ASSERT_EQ(platform.log, (Log{"nothing new", "copy", "rest"}));
  EXPECT_EQ(platform.times[1], milliseconds(101));
  ExpectIntoRunUp(platform.times[2], milliseconds(133));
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
  EXPECT_EQ(platform.log, (Log{"nothing new", "nothing new", "copy"}));
  EXPECT_EQ(platform.times[2], milliseconds(101));
  EXPECT_EQ(keys_shown, 1u);
}

// A pass that changed no pixel, with every change before it copied and no key waiting, is the
// title menu between keys: the game rests until a key, the longest rest at a time, and gives no
// copy, not even when one falls due. A pass that changes pixels keeps the run-ups.
TEST_F(PacedLoopTest, APassThatChangedNothingRestsUntilAKey) {
  Loop();
  Poll(milliseconds(10));
  Draw(milliseconds(100));
  // The pass that drew at 100 ms ends in the next run-up; the one after it changes nothing.
  ASSERT_EQ(platform.log.size(), 3u);
  const PaceTime run_up = platform.times[2];
  Poll(run_up + us(5));
  // A key comes during the rest and wakes the game at 200 ms.
  platform.during_rest = [this] {
    platform.now = milliseconds(200);
    keys.Press(kDownKey);
  };
  Poll(run_up + us(10));
  ASSERT_EQ(platform.log, (Log{"rest", "copy", "rest", "rest"}));
  EXPECT_EQ(platform.times[3], run_up + us(10) + kLongestRest);
  // Its pass runs at once and draws; the copy goes out after a run-up, at the next copy.
  ASSERT_TRUE(keys.Take().has_value());
  Draw(milliseconds(201));
  Poll(milliseconds(202));
  ASSERT_EQ(platform.log.size(), 5u);
  EXPECT_EQ(platform.log[4], "rest");
  ExpectIntoRunUp(platform.times[4], milliseconds(233), kLongestPassCounted);
  Draw(milliseconds(233));
  ASSERT_EQ(platform.log.size(), 7u);
  EXPECT_EQ(platform.log[5], "copy");
  EXPECT_EQ(platform.times[5], milliseconds(233));
}

// After a whole rest the game runs one more pass of a still picture: a pass that changes
// something after all is seen within a rest's time, and paced as ever.
TEST_F(PacedLoopTest, AStillPictureIsLookedAtAgainAfterEachRest) {
  Loop();
  Draw(milliseconds(100));
  ASSERT_EQ(platform.log, (Log{"copy", "rest"}));
  const PaceTime run_up = platform.times[1];
  Poll(run_up + us(5));
  Poll(run_up + us(10));
  ASSERT_EQ(platform.log, (Log{"copy", "rest", "rest"}));
  EXPECT_EQ(platform.times[2], run_up + us(10) + kLongestRest);
  // The pass after the rest draws something: it goes out as a copy.
  Draw(platform.times[2] + us(1));
  ASSERT_GE(platform.log.size(), 4u);
  EXPECT_EQ(platform.log[3], "copy");
  EXPECT_EQ(platform.times[3], platform.times[2] + us(1));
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
                         [](const std::string& line) { return line == "rest"; });
    };
    platform.log.clear();
    platform.times.clear();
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
  loop->Look(picture, ServiceCall::kWait, ++checkpoints);
  picture.Dot(2, 2, 7);
  loop->Look(picture, ServiceCall::kDraw, ++checkpoints);
  EXPECT_EQ(platform.log, (Log{"nothing new"}));
  // Between a wait's checkpoints it rests until the copy it heads for, the window's next one.
  loop->Idle();
  EXPECT_EQ(platform.log.back(), "rest");
  EXPECT_EQ(platform.times.back(), milliseconds(133));
  // Once that copy has gone out, nothing is due: the wait rests as long as any rest, until a key.
  loop->Look(picture, ServiceCall::kWait, ++checkpoints);
  loop->Idle();
  ASSERT_EQ(platform.log, (Log{"nothing new", "rest", "copy", "rest"}));
  EXPECT_EQ(platform.times[2], milliseconds(133));
  EXPECT_EQ(platform.times[3], milliseconds(133) + kLongestRest);
}

TEST_F(PacedLoopTest, AHiddenScreenGetsNoCopyAndTheGameRestsTheLongestRest) {
  schedule.Publish(milliseconds(100), false);
  Loop();
  // Seen again during the rest: the copy that is due then goes out at once.
  platform.during_rest = [this] { schedule.Publish(milliseconds(100), true); };
  Draw(milliseconds(100));
  ASSERT_EQ(platform.log, (Log{"rest", "copy", "rest"}));
  const PaceTime seen = milliseconds(100) + kLongestRest;
  EXPECT_EQ(platform.times[0], seen);
  EXPECT_EQ(platform.times[1], seen);
  ExpectIntoRunUp(platform.times[2], seen + kCopyInterval);
  // A wait rests as long as any rest while nothing can be seen.
  schedule.Publish(seen + kCopyInterval, false);
  loop->Idle();
  EXPECT_EQ(platform.times.back(), platform.times[2] + kLongestRest);
}

TEST_F(PacedLoopTest, UnpacedTheGameGivesItsCopiesAndNeverRests) {
  Loop(Pacing::kUnpaced);
  for (const int at : {50, 100, 120, 133, 140}) Draw(milliseconds(at));
  EXPECT_EQ(platform.log, (Log{"copy", "copy"}));
  EXPECT_EQ(platform.times, (std::vector<PaceTime>{milliseconds(100), milliseconds(133)}));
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
  EXPECT_EQ(platform.log, (Log{"rest"}));
  EXPECT_THROW(loop->Look(picture, ServiceCall::kDraw, ++checkpoints), ProgramEnd);
}

// A page has no other thread: a held key's repeat falls due while the game rests, so the rest
// ends for it at its time, and the loop presses it.
TEST_F(PacedLoopTest, AOneThreadHostsRepeatEndsARestAndIsPressedAfterIt) {
  schedule.Publish(milliseconds(1000), true);
  const Trace trace;
  KeyInput input(keys, trace);
  Loop(Pacing::kPaced, &input);
  input.Down(1, Key{0, 77}, 0);
  const PaceTime repeat = milliseconds(input.next_press());
  ASSERT_TRUE(keys.Take().has_value());
  Poll(milliseconds(10));
  // No rest is longer than the longest; the one that would pass the repeat ends for it.
  ASSERT_GT(repeat, milliseconds(10) + kLongestRest);
  ASSERT_LT(repeat, milliseconds(10) + 2 * kLongestRest);
  EXPECT_EQ(platform.log, (Log{"rest", "rest"}));
  EXPECT_EQ(platform.times, (std::vector<PaceTime>{milliseconds(10) + kLongestRest, repeat}));
  EXPECT_EQ(keys.Size(), 1) << "the repeat was not pressed after the rest";
}

TEST_F(PacedLoopTest, GivesEachCopyOnceWhenItsTimeComes) {
  Loop();
  Draw(milliseconds(100) - us(10));
  EXPECT_EQ(platform.log, Log{});
  Draw(milliseconds(100) + us(3));
  // Given: the game rests until the run-up of the copy after it, one interval on.
  ASSERT_EQ(platform.log, (Log{"copy", "rest"}));
  EXPECT_EQ(platform.times[0], milliseconds(100) + us(3));
  ExpectIntoRunUp(platform.times[1], milliseconds(133) + us(3));
  // The window wakes and names its next copy; that is the one the game heads for, once.
  schedule.Publish(milliseconds(133), true);
  Draw(milliseconds(133));
  Draw(milliseconds(133) + us(1));
  ASSERT_GE(platform.log.size(), 3u);
  EXPECT_EQ(platform.log[2], "copy");
  EXPECT_EQ(platform.times[2], milliseconds(133));
  EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "copy"), 2);
}

// Where timers are coarse a rest ends a millisecond or more late, past the least run-up: the
// next run-up begins at least that much earlier, so the game draws before each copy instead of
// waking past it, giving it and resting again. Rests ending on time bring the run-up back,
// slowly; a program stopped for seconds counts as no later than the latest counted.
TEST_F(PacedLoopTest, ARestThatEndsLateMakesTheNextRunUpBeginEarlier) {
  Loop();
  platform.late_by = milliseconds(2);
  picture.Dot(2, 2, 7);
  // Woken 2 ms late, past the copy: it gives it, and its next rest ends 2 ms sooner.
  Poll(milliseconds(10));
  ASSERT_EQ(platform.log, (Log{"rest", "copy", "rest"}));
  const PaceTime woke = platform.times[1];
  ASSERT_GT(woke, milliseconds(100));
  const PaceTime next_copy = woke + kCopyInterval;
  EXPECT_LE(platform.times[2], next_copy - kLeastRunUp - milliseconds(2));
  // So the game wakes in time to draw before the next copy, and gives it at its time.
  EXPECT_LT(platform.now, next_copy);
  platform.late_by = PaceTime{0};
  Draw(next_copy);
  ASSERT_GE(platform.log.size(), 5u);
  EXPECT_EQ(platform.log[3], "copy");
  EXPECT_EQ(platform.times[3], next_copy);
  // Rests on time take the lateness back slowly: the rest after the copy still begins the
  // run-up 2 ms early, and each rest after it ends later than the one before, none past the
  // least run-up.
  const PaceTime third_copy = next_copy + kCopyInterval;
  EXPECT_LE(platform.times[4], third_copy - kLeastRunUp - milliseconds(2));
  for (size_t i = 5; i < platform.log.size(); ++i) {
    EXPECT_EQ(platform.log[i], "rest");
    EXPECT_GT(platform.times[i], platform.times[i - 1]);
    EXPECT_LE(platform.times[i], third_copy - kLeastRunUp);
  }
  // Stopped for seconds in a rest: counted as the latest rest counted, no later. The copy that
  // fell due meanwhile goes out at the next drawing, and the run-up after it begins that early.
  platform.late_by = std::chrono::seconds(5);
  Draw(third_copy);
  platform.late_by = PaceTime{0};
  const PaceTime resumed = platform.now;
  ASSERT_GT(resumed, third_copy + std::chrono::seconds(5));
  Draw(resumed);
  const auto last_copy = std::find(platform.log.rbegin(), platform.log.rend(), "copy");
  const size_t at = platform.log.size() - 1 - (last_copy - platform.log.rbegin());
  EXPECT_EQ(platform.times[at], resumed);
  ASSERT_LT(at + 1, platform.log.size());
  EXPECT_EQ(platform.times[at + 1], resumed + kCopyInterval - kLeastRunUp - kLatestRestCounted);
}

TEST_F(PacedLoopTest, AHiddenScreenStillTakesKeys) {
  schedule.Publish(milliseconds(100), false);
  Loop();
  keys.Press(kRightKey);
  Draw(milliseconds(100) + us(5));
  EXPECT_EQ(platform.log, Log{});
}

// A key runs the game until the pass that took it has ended; keys typed ahead are taken one a
// pass, and none of those passes rests.
TEST_F(PacedLoopTest, AKeyRunsTheGameUntilThePassThatTookItHasEnded) {
  Loop();
  const PaceTime t = milliseconds(10);
  // Three keys arrive; the pass in progress runs on to its poll, which takes the first.
  for (int i = 0; i < 3; ++i) keys.Press(kRightKey);
  Draw(t);
  for (int pass = 0; pass < 3; ++pass) {
    Poll(t + us(10 * pass + 1));
    ASSERT_TRUE(keys.Take().has_value());
    EXPECT_EQ(loop->keys_finished(), static_cast<uint64_t>(pass));
    // The buffer may be empty now, but the step's pass is still being drawn.
    Draw(t + us(10 * pass + 5));
    Draw(t + us(10 * pass + 8));
  }
  EXPECT_EQ(platform.log, Log{});
  // The next poll ends the last key's pass: its step is drawn, and the game rests.
  Poll(t + us(40));
  EXPECT_EQ(loop->keys_finished(), 3u);
  EXPECT_EQ(platform.log, (Log{"rest"}));
}

// A lone Shift ends the history screen's wait and puts no key in the buffer: what follows is
// drawn at once all the same, up to the end of the first pass after the wait, and a wait itself
// never rests at its checkpoint.
TEST_F(PacedLoopTest, AfterAWaitTheGameRunsThroughTheFirstPass) {
  Loop();
  platform.now = milliseconds(10);
  loop->Look(picture, ServiceCall::kWait, ++checkpoints);
  EXPECT_EQ(platform.log, Log{});
  Draw(milliseconds(10) + us(1));
  Poll(milliseconds(10) + us(2));
  Draw(milliseconds(10) + us(300));
  EXPECT_EQ(platform.log, Log{});
  Poll(milliseconds(10) + us(600));
  EXPECT_EQ(platform.log, Log{"rest"});
}

// A pass is timed from poll to poll with its rests left out: a pass of 250 us that rested for
// most of 2 ms gives a run-up of no more than the least and 250 us.
TEST_F(PacedLoopTest, APassIsTimedBetweenPollsWithoutItsRests) {
  schedule.Publish(milliseconds(12), true);
  Loop();
  Poll(milliseconds(10));
  ASSERT_EQ(platform.log, Log{"rest"});
  ExpectIntoRunUp(platform.times[0], milliseconds(12));
  picture.Dot(2, 2, 7);
  Poll(milliseconds(12) + us(200));
  ASSERT_EQ(platform.log, (Log{"rest", "copy", "rest"}));
  // The copy went out early, as the one due at 12 ms: the next is due at 45 ms.
  ExpectIntoRunUp(platform.times[2], milliseconds(45), us(250));
}

// A page has no thread presenting on a clock of its own: the game gives every copy itself, on a
// grid of whole intervals from the first, which is due at once.
TEST(GridScheduleTest, TheCopiesKeepTheirPaceHoweverLateALookComes) {
  TestPlatform platform;
  CopySchedule schedule(CopySchedule::Timing::kOnAGrid);
  KeyBuffer keys;
  Picture picture;
  const PaceTime start = milliseconds(1000);
  schedule.Publish(start, true);
  PacedLoop loop(platform, Pacing::kUnpaced, schedule, keys);
  uint64_t checkpoints = 0;
  const PaceTime half = kCopyInterval / 2;
  for (const PaceTime at : {start, start + us(10), start + kCopyInterval - us(1),
                            start + kCopyInterval, start + 3 * kCopyInterval + half,
                            start + 4 * kCopyInterval - us(1), start + 4 * kCopyInterval}) {
    platform.now = at;
    picture.Dot(1, 1, picture.At(1, 1) ^ 1);
    loop.Look(picture, ServiceCall::kDraw, ++checkpoints);
  }
  // A look three and a half intervals on takes one copy; the next is due on the old grid.
  EXPECT_EQ(platform.times,
            (std::vector<PaceTime>{start, start + kCopyInterval, start + 3 * kCopyInterval + half,
                                   start + 4 * kCopyInterval}));
}

}  // namespace
}  // namespace korvela
