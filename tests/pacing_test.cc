// The paced host's rule: when the game runs and when it rests, the copies it gives by itself, the
// pass that a key causes, and run-ups that move the copies over the pass.
#include "hosting/pacing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace korvela {
namespace {

using std::chrono::milliseconds;
using us = std::chrono::microseconds;

constexpr PaceTime kCopy = milliseconds(100);
constexpr PaceTime kRunUp = us(500);

struct DecideCase {
  std::string name;
  PaceInputs in;
  PaceDecision want;
};

class DecidePaceTest : public testing::TestWithParam<DecideCase> {};

TEST_P(DecidePaceTest, RunsOrRests) {
  EXPECT_EQ(DecidePace(GetParam().in), GetParam().want) << GetParam().name;
}

// Inputs with the copy at 100 ms, a run-up of 0.5 ms, a window that is seen and nothing else.
PaceInputs At(PaceTime now) {
  return {.now = now, .next_copy = kCopy, .run_up = kRunUp, .visible = true};
}
PaceInputs With(PaceInputs in, bool PaceInputs::*flag, bool value) {
  in.*flag = value;
  return in;
}

const PaceDecision kRun{true, PaceTime{0}};
PaceDecision RestUntil(PaceTime until) { return {false, until}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, DecidePaceTest,
    testing::Values(
        // Far from the copy the game rests until its run-up begins, 0.5 ms before it.
        DecideCase{"copy far", At(milliseconds(90)), RestUntil(kCopy - kRunUp)},
        // No rest is longer than the longest one: the game looks again after it.
        DecideCase{"copy very far",
                   {.now = us(0), .next_copy = milliseconds(900), .run_up = kRunUp},
                   RestUntil(kLongestRest)},
        DecideCase{"run-up begins", At(kCopy - kRunUp), kRun},
        DecideCase{"copy near", At(kCopy - us(100)), kRun},
        // Until the copy is given the game runs on, however late it is.
        DecideCase{"copy late", At(kCopy + milliseconds(5)), kRun},
        DecideCase{"keys waiting", With(At(milliseconds(50)), &PaceInputs::keys_to_handle, true),
                   kRun},
        DecideCase{"closing", With(At(milliseconds(50)), &PaceInputs::closing, true), kRun},
        DecideCase{"in a wait or the report",
                   With(At(milliseconds(50)), &PaceInputs::in_wait, true), kRun},
        // A window that cannot be seen has no copy near, even at the moment of the copy.
        DecideCase{"hidden", With(At(kCopy - us(100)), &PaceInputs::visible, false),
                   RestUntil(kCopy - us(100) + kLongestRest)},
        DecideCase{"hidden, keys waiting",
                   With(With(At(milliseconds(50)), &PaceInputs::visible, false),
                        &PaceInputs::keys_to_handle, true),
                   kRun},
        DecideCase{"hidden, closing",
                   With(With(At(milliseconds(50)), &PaceInputs::visible, false),
                        &PaceInputs::closing, true),
                   kRun},
        // A pass that changed nothing, with the screen given every change: no copy is near, and
        // the game rests until a key, the longest rest at a time. A pass that changed something
        // is paced by the copies, as in the cases above.
        DecideCase{"still", With(At(milliseconds(50)), &PaceInputs::still, true),
                   RestUntil(milliseconds(50) + kLongestRest)},
        DecideCase{"still, at the copy", With(At(kCopy - us(100)), &PaceInputs::still, true),
                   RestUntil(kCopy - us(100) + kLongestRest)},
        DecideCase{"still, keys waiting",
                   With(With(At(milliseconds(50)), &PaceInputs::still, true),
                        &PaceInputs::keys_to_handle, true),
                   kRun},
        DecideCase{
            "still, closing",
            With(With(At(milliseconds(50)), &PaceInputs::still, true), &PaceInputs::closing, true),
            kRun},
        DecideCase{
            "still, in a wait",
            With(With(At(milliseconds(50)), &PaceInputs::still, true), &PaceInputs::in_wait, true),
            kRun}),
    [](const testing::TestParamInfo<DecideCase>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// A game thread's looks at drawing calls, with the window's next copy at 100 ms.
class PacerTest : public testing::Test {
 protected:
  PacerTest() { schedule.Publish(kCopy, true); }
  Pacer::Look Draw(PaceTime now) {
    return pacer.At(now, schedule, {waiting, taken}, false, ServiceCall::kDraw);
  }
  Pacer::Look Poll(PaceTime now) {
    pacer.AtPoll(now, taken);
    const Pacer::Look look = pacer.At(now, schedule, {waiting, taken}, false, ServiceCall::kPoll);
    // The poll takes its key after the checkpoint.
    if (waiting) ++taken;
    return look;
  }
  Pacer pacer;
  CopySchedule schedule;
  bool waiting = false;
  uint64_t taken = 0;
};

TEST_F(PacerTest, GivesEachCopyOnceWhenItsTimeComes) {
  EXPECT_FALSE(Draw(kCopy - us(10)).deliver);
  const Pacer::Look at_copy = Draw(kCopy + us(3));
  EXPECT_TRUE(at_copy.deliver);
  // Given: the game rests until the run-up of the copy after it, one interval on.
  EXPECT_FALSE(at_copy.decision.run);
  EXPECT_GT(at_copy.decision.rest_until, kCopy + kCopyInterval - milliseconds(17));
  EXPECT_LE(at_copy.decision.rest_until, kCopy + us(3) + kCopyInterval - Pacer::kLeastRunUp);
  EXPECT_FALSE(Draw(kCopy + us(50)).deliver);
  // The window wakes and names its next copy; that is the one the game heads for.
  schedule.Publish(kCopy + kCopyInterval, true);
  EXPECT_FALSE(Draw(kCopy + milliseconds(1)).deliver);
  EXPECT_TRUE(Draw(kCopy + kCopyInterval).deliver);
}

// Where timers are coarse a rest ends a millisecond or more late, past the least run-up: the
// next run-up begins at least that much earlier, so the game draws before each copy instead of
// waking past it, giving it and resting again. Rests ending on time bring the run-up back,
// slowly.
TEST_F(PacerTest, ARestThatEndsLateMakesTheNextRunUpBeginEarlier) {
  const Pacer::Look before = Draw(kCopy - milliseconds(5));
  ASSERT_FALSE(before.decision.run);
  ASSERT_EQ(before.decision.rest_until, kCopy - Pacer::kLeastRunUp);
  // Woken 2 ms late, past the copy: it gives it, and its next rest ends 2 ms sooner.
  const PaceTime woke = before.decision.rest_until + milliseconds(2);
  const Pacer::Look late = Draw(woke);
  EXPECT_TRUE(late.deliver);
  EXPECT_LE(late.decision.rest_until, woke + kCopyInterval - Pacer::kLeastRunUp - milliseconds(2));
  // So the game wakes in time to draw before the next copy, and gives it at its time.
  const PaceTime next_copy = woke + kCopyInterval;
  EXPECT_TRUE(Draw(late.decision.rest_until + milliseconds(2)).decision.run);
  EXPECT_TRUE(Draw(next_copy).deliver);
  // A rest ending on time takes back some of the lateness, slowly: one coarse rest among
  // several on time must not make the game wake past its copy again.
  const Pacer::Look on_time = Draw(next_copy + us(10));
  Draw(on_time.decision.rest_until);
  EXPECT_LT(pacer.lateness(), milliseconds(2));
  EXPECT_GE(pacer.lateness(), milliseconds(1));
  // The program stopped for seconds counts as the latest rest counted.
  const Pacer::Look stopped = Draw(kCopy + milliseconds(400));
  Draw(stopped.decision.rest_until + std::chrono::seconds(5));
  EXPECT_EQ(pacer.lateness(), Pacer::kLatestRestCounted);
}

TEST_F(PacerTest, HiddenWindowGetsNoCopiesAndTheGameRests) {
  schedule.Publish(kCopy, false);
  const Pacer::Look look = Draw(kCopy + us(5));
  EXPECT_FALSE(look.deliver);
  EXPECT_FALSE(look.decision.run);
  // Keys are still taken.
  waiting = true;
  EXPECT_TRUE(Draw(kCopy + us(6)).decision.run);
}

TEST_F(PacerTest, AKeyRunsTheGameUntilThePassThatTookItHasEnded) {
  const PaceTime t = milliseconds(10);  // far from the copy
  EXPECT_FALSE(Poll(t).decision.run);
  EXPECT_FALSE(Draw(t + us(1)).decision.run);
  // A key arrives; the pass in progress runs on to its poll, which takes it.
  waiting = true;
  EXPECT_TRUE(Draw(t + us(2)).decision.run);
  EXPECT_TRUE(Poll(t + us(3)).decision.run);
  waiting = false;
  // The buffer is empty now, but the step's pass is still being drawn.
  EXPECT_TRUE(Draw(t + us(100)).decision.run);
  EXPECT_TRUE(Draw(t + us(300)).decision.run);
  EXPECT_EQ(pacer.keys_finished(), 0u);
  // The next poll ends that pass: its step is drawn, and the game rests.
  EXPECT_FALSE(Poll(t + us(400)).decision.run);
  EXPECT_EQ(pacer.keys_finished(), 1u);
}

TEST_F(PacerTest, KeysTypedAheadAreTakenOnePassEach) {
  const PaceTime t = milliseconds(10);
  waiting = true;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Poll(t + us(2 * i)).decision.run) << "pass " << i;
    EXPECT_TRUE(Draw(t + us(2 * i + 1)).decision.run) << "pass " << i;
  }
  waiting = false;
  EXPECT_FALSE(Poll(t + us(6)).decision.run);
  EXPECT_EQ(pacer.keys_finished(), 3u);
}

// A lone Shift ends the history screen's wait and puts no key in the buffer: what follows is
// drawn at once all the same, up to the end of the first pass after the wait.
TEST_F(PacerTest, AfterAWaitTheGameRunsThroughTheFirstPass) {
  const PaceTime t = milliseconds(10);
  EXPECT_TRUE(pacer.At(t, schedule, {}, false, ServiceCall::kWait).decision.run);
  EXPECT_TRUE(Draw(t + us(1)).decision.run);
  EXPECT_TRUE(Poll(t + us(2)).decision.run);
  EXPECT_TRUE(Draw(t + us(300)).decision.run);
  EXPECT_FALSE(Poll(t + us(600)).decision.run);
}

TEST_F(PacerTest, WaitsAndClosingAlwaysRun) {
  EXPECT_TRUE(pacer.At(milliseconds(10), schedule, {}, false, ServiceCall::kWait).decision.run);
  EXPECT_TRUE(pacer.At(milliseconds(10), schedule, {}, true, ServiceCall::kDraw).decision.run);
}

TEST_F(PacerTest, APassIsTimedBetweenPollsWithoutItsRests) {
  schedule.Publish(milliseconds(12), true);
  // The pass begins at 10 ms with a rest until the run-up, which begins 0.05 ms before the copy,
  // at 11.95 ms.
  EXPECT_FALSE(Poll(milliseconds(10)).decision.run);
  EXPECT_TRUE(Draw(milliseconds(11) + us(950)).decision.run);
  Poll(milliseconds(12) + us(200));
  EXPECT_EQ(pacer.pass(), us(250));
}

// A page has no thread presenting on a clock of its own: the game gives every copy itself, on a
// grid of whole intervals from the first, which is due at once.
TEST(GridScheduleTest, TheCopiesKeepTheirPaceHoweverLateALookComes) {
  CopySchedule schedule(CopySchedule::Timing::kOnAGrid);
  const PaceTime start = milliseconds(1000);
  schedule.Publish(start, true);
  Pacer pacer;
  EXPECT_TRUE(pacer.At(start, schedule, {}, false, ServiceCall::kDraw).deliver);
  EXPECT_FALSE(pacer.At(start + us(10), schedule, {}, false, ServiceCall::kDraw).deliver);
  EXPECT_EQ(pacer.NextCopy(schedule), start + kCopyInterval);
  EXPECT_FALSE(
      pacer.At(start + kCopyInterval - us(1), schedule, {}, false, ServiceCall::kDraw).deliver);
  EXPECT_TRUE(pacer.At(start + kCopyInterval, schedule, {}, false, ServiceCall::kDraw).deliver);
  // A look three and a half intervals on takes one copy; the next is due on the old grid.
  const PaceTime late = start + 3 * kCopyInterval + kCopyInterval / 2;
  EXPECT_TRUE(pacer.At(late, schedule, {}, false, ServiceCall::kDraw).deliver);
  EXPECT_EQ(pacer.NextCopy(schedule), start + 4 * kCopyInterval);
}

TEST(GridScheduleTest, TheWindowsCopyFollowsAGivenOneByAnInterval) {
  CopySchedule window;
  window.Publish(milliseconds(1000), true);
  EXPECT_EQ(window.After(milliseconds(1005)), milliseconds(1005) + kCopyInterval);
  CopySchedule grid(CopySchedule::Timing::kOnAGrid);
  grid.Publish(milliseconds(1000), true);
  EXPECT_EQ(grid.After(milliseconds(1005)), milliseconds(1000) + kCopyInterval);
  EXPECT_EQ(grid.After(milliseconds(1000) + kCopyInterval), milliseconds(1000) + 2 * kCopyInterval);
}

// The run-ups of successive copies differ by parts of the pass that fall all over it, so that
// the copies land at points spread over the whole pass and not at one fixed point.
TEST(RunUpTest, SpreadsTheCopiesOverThePass) {
  const PaceTime pass = us(300);
  std::set<int> tenths;
  for (uint32_t copy = 1; copy <= 30; ++copy) {
    const PaceTime run_up = Pacer::RunUp(pass, copy);
    ASSERT_GE(run_up, Pacer::kLeastRunUp);
    ASSERT_LT(run_up, Pacer::kLeastRunUp + pass);
    tenths.insert(static_cast<int>((run_up - Pacer::kLeastRunUp) * 10 / pass));
  }
  EXPECT_EQ(tenths.size(), 10u);
}

TEST(RunUpTest, ALongPassCountsAsTheLongestCounted) {
  for (uint32_t copy = 1; copy <= 30; ++copy) {
    EXPECT_LT(Pacer::RunUp(milliseconds(500), copy),
              Pacer::kLeastRunUp + Pacer::kLongestPassCounted);
  }
  EXPECT_EQ(Pacer::RunUp(us(0), 7), Pacer::kLeastRunUp);
}

}  // namespace
}  // namespace korvela
