// The paced host's rule: when the game runs and when it rests, the grid of a page's copies, and
// run-ups that move the copies over the pass.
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
    const PaceTime run_up = RunUp(pass, copy);
    ASSERT_GE(run_up, kLeastRunUp);
    ASSERT_LT(run_up, kLeastRunUp + pass);
    tenths.insert(static_cast<int>((run_up - kLeastRunUp) * 10 / pass));
  }
  EXPECT_EQ(tenths.size(), 10u);
}

TEST(RunUpTest, ALongPassCountsAsTheLongestCounted) {
  for (uint32_t copy = 1; copy <= 30; ++copy) {
    EXPECT_LT(RunUp(milliseconds(500), copy), kLeastRunUp + kLongestPassCounted);
  }
  EXPECT_EQ(RunUp(us(0), 7), kLeastRunUp);
}

}  // namespace
}  // namespace korvela
