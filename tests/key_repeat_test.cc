// The program's own key repeat: first after 500 ms, then every 30 ms, counted by deadline.
#include "hosting/key_repeat.h"

#include <gtest/gtest.h>

namespace korvela {
namespace {

constexpr int32_t kRightCode = 1;

TEST(KeyRepeat, FirstRepeatFallsDueHalfASecondAfterThePress) {
  KeyRepeat repeat;
  repeat.Start(kRightCode, kRightKey, 1000);
  EXPECT_EQ(repeat.TakeDue(1499), 0);
  EXPECT_EQ(repeat.next_due(), 1500u);
  EXPECT_EQ(repeat.TakeDue(1500), 1);
  EXPECT_EQ(repeat.key(), kRightKey);
  EXPECT_EQ(repeat.next_due(), 1530u);
  EXPECT_EQ(repeat.TakeDue(1529), 0);
  EXPECT_EQ(repeat.TakeDue(1530), 1);
}

TEST(KeyRepeat, ALateLookGivesEveryRepeatTheHoldingTimeCallsFor) {
  // Held from 0 to 1000 ms: repeats at 500, 530, ..., 980, which is 17.
  KeyRepeat repeat;
  repeat.Start(kRightCode, kRightKey, 0);
  EXPECT_EQ(repeat.TakeDue(700), 7);  // 500 to 680
  EXPECT_EQ(repeat.TakeDue(1000), 10);
  EXPECT_EQ(repeat.next_due(), 1010u);
}

TEST(KeyRepeat, StopsAndStartsAfresh) {
  KeyRepeat repeat;
  repeat.Start(kRightCode, kRightKey, 0);
  EXPECT_TRUE(repeat.Holds(kRightCode));
  EXPECT_FALSE(repeat.Holds(kRightCode + 1));
  repeat.Stop();
  EXPECT_FALSE(repeat.active());
  EXPECT_FALSE(repeat.Holds(kRightCode));
  EXPECT_EQ(repeat.TakeDue(10000), 0);
  // A new press waits the full delay again.
  repeat.Start(kRightCode + 1, kLeftKey, 10000);
  EXPECT_EQ(repeat.TakeDue(10499), 0);
  EXPECT_EQ(repeat.TakeDue(10500), 1);
  EXPECT_EQ(repeat.key(), kLeftKey);
}

}  // namespace
}  // namespace korvela
