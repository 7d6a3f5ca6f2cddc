// The browser page's run-or-rest rule: when the game runs on, rests, and copies the picture.
#include "screen/web/page_pacing.h"

#include <gtest/gtest.h>

#include <set>

namespace korvela {
namespace {

constexpr double kInterval = PagePacing::kCopyIntervalMs;

TEST(PagePacing, TheFirstCopyIsDueAtOnceAndThenOneEveryInterval) {
  PagePacing pacing(1000);
  EXPECT_TRUE(pacing.TakeCopyDue(1000));
  EXPECT_FALSE(pacing.TakeCopyDue(1000));
  EXPECT_FALSE(pacing.TakeCopyDue(1000 + kInterval - 1));
  EXPECT_TRUE(pacing.TakeCopyDue(1000 + kInterval));
  // A late look takes one copy and keeps the pace: the next is due on the old grid.
  EXPECT_TRUE(pacing.TakeCopyDue(1000 + 3.5 * kInterval));
  EXPECT_EQ(pacing.next_copy(), 1000 + 4 * kInterval);
}

TEST(PagePacing, RunsOrRestsByWhatCanReachTheCanvas) {
  struct Case {
    const char* what;
    double now;
    bool keys_waiting;
    bool hidden;
    bool runs;
  };
  // The copy after the first is due at 1033; the run-up before it is between 2 and 6 ms.
  const Case cases[] = {
      {"copy far", 1010, false, false, false},
      {"copy far, keys wait", 1010, true, false, true},
      {"in the run-up", 1033 - 1, false, false, true},
      {"hidden, copy near", 1033 - 1, false, true, false},
      {"hidden, keys wait", 1010, true, true, true},
  };
  for (const Case& c : cases) {
    PagePacing pacing(1000);
    ASSERT_TRUE(pacing.TakeCopyDue(1000));
    const std::optional<double> rest = pacing.RestUntil(c.now, c.keys_waiting, c.hidden);
    EXPECT_EQ(!rest.has_value(), c.runs) << c.what;
    if (rest) {
      EXPECT_GT(*rest, c.now) << c.what;
    }
  }
}

TEST(PagePacing, ARestEndsAtTheRunUpAndTheRunUpsDiffer) {
  PagePacing pacing(0);
  std::set<double> run_ups;
  for (int copy = 0; copy < 10; ++copy) {
    const double now = pacing.next_copy();
    ASSERT_TRUE(pacing.TakeCopyDue(now));
    const std::optional<double> rest = pacing.RestUntil(now, false, false);
    ASSERT_TRUE(rest.has_value());
    const double run_up = pacing.next_copy() - *rest;
    EXPECT_GE(run_up, 1);
    EXPECT_LE(run_up, kInterval / 4);
    // Woken at the run-up's start, the game runs on until the copy.
    EXPECT_FALSE(pacing.RestUntil(*rest, false, false).has_value());
    run_ups.insert(run_up);
  }
  // Copies land at points spread over a pass, not at one fixed place in it.
  EXPECT_GE(run_ups.size(), 3u);
}

TEST(PagePacing, AKeysPassRunsToItsEndAndAWaitsEndRunsThroughThePassAfter) {
  PagePacing pacing(0);
  ASSERT_TRUE(pacing.TakeCopyDue(0));
  const double far = 10;  // long before the next run-up
  ASSERT_TRUE(pacing.RestUntil(far, false, false).has_value());
  // A key at a poll: its pass runs whole, to the next poll, with no key left in the buffer.
  EXPECT_FALSE(pacing.Polled(true));
  EXPECT_FALSE(pacing.RestUntil(far, false, false).has_value());
  EXPECT_TRUE(pacing.Polled(false));
  EXPECT_TRUE(pacing.RestUntil(far, false, false).has_value());
  EXPECT_FALSE(pacing.Polled(false));
  // Keys typed ahead: each poll takes one, and the last one's pass ends at the poll after it.
  EXPECT_FALSE(pacing.Polled(true));
  EXPECT_FALSE(pacing.Polled(true));
  EXPECT_TRUE(pacing.Polled(false));
  // The end of a wait: the pass after the next poll is drawn whole too.
  pacing.WaitEnded();
  EXPECT_FALSE(pacing.RestUntil(far, false, false).has_value());
  EXPECT_FALSE(pacing.Polled(false));
  EXPECT_FALSE(pacing.RestUntil(far, false, false).has_value());
  EXPECT_TRUE(pacing.Polled(false));
  EXPECT_TRUE(pacing.RestUntil(far, false, false).has_value());
}

TEST(PagePacing, AGameWokenLateRunsBeforeItsCopy) {
  PagePacing pacing(0);
  ASSERT_TRUE(pacing.TakeCopyDue(0));
  // The page woke the game 10 ms after the copy was due: it runs a little before copying, so the
  // copy is not the picture of the last one again.
  pacing.Rested(kInterval + 10);
  EXPECT_FALSE(pacing.TakeCopyDue(kInterval + 10));
  EXPECT_TRUE(pacing.TakeCopyDue(kInterval + 10 + PagePacing::kLeastRunMs));
}

TEST(PagePacing, AWaitRestsUntilTheCopyOrLongWhenHidden) {
  PagePacing pacing(0);
  ASSERT_TRUE(pacing.TakeCopyDue(0));
  EXPECT_EQ(pacing.WaitUntil(5, false), kInterval);
  EXPECT_EQ(pacing.WaitUntil(5, true), 5 + PagePacing::kHiddenRestMs);
}

}  // namespace
}  // namespace korvela
