// A pad's controls as keys, the same on every host: the stick's one direction, held against the
// jitter of a stick resting near the half or near a diagonal, and one pad's held controls.
#include "hosting/pad_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hosting/key_input.h"
#include "hosting/trace.h"
#include "machine/key_buffer.h"

namespace korvela {
namespace {

constexpr Key kDown{0, 80};
constexpr Key kRight{0, 77};

using C = PadControl;

// A direction goes down past half the travel and up under 40 %; a held one gives way to the other
// axis only once that axis is more than a quarter larger.
TEST(StickDirectionTest, HoldsTheDirectionChosen) {
  const struct {
    double x, y;
    std::optional<C> held, want;
  } cases[] = {
      // Nothing held: the larger axis, past half.
      {0.6, 0, std::nullopt, C::kStickRight},
      {0.5, 0, std::nullopt, std::nullopt},
      {0, -0.51, std::nullopt, C::kStickUp},
      {0.7, 0.72, std::nullopt, C::kStickDown},
      {-0.72, 0.7, std::nullopt, C::kStickLeft},
      // Held: it stays down to 40 %.
      {0.45, 0, C::kStickRight, C::kStickRight},
      {0.4, 0, C::kStickRight, std::nullopt},
      {0.45, 0, C::kStickUp, std::nullopt},
      // Held across a diagonal: the other axis must be more than a quarter larger.
      {0.7, 0.8, C::kStickRight, C::kStickRight},
      {0.7, 0.9, C::kStickRight, C::kStickDown},
      {0.8, 0.7, C::kStickDown, C::kStickDown},
      {0.9, 0.7, C::kStickDown, C::kStickRight},
      {-0.7, -0.8, C::kStickLeft, C::kStickLeft},
      {0.45, 0.5, C::kStickRight, C::kStickRight},
      // The other axis larger by a quarter, yet short of half: nothing.
      {0.3, 0.45, C::kStickRight, std::nullopt},
      // The same axis the other way is another direction at once.
      {-0.6, 0.1, C::kStickRight, C::kStickLeft},
      {0.7, 0.7, C::kStickUp, C::kStickDown},
      {0, 0, C::kStickDown, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StickDirection(c.x, c.y, c.held), c.want)
        << "stick at " << c.x << ", " << c.y << " holding "
        << (c.held ? static_cast<int>(*c.held) : -1);
  }
}

class PadKeysTest : public testing::Test {
 protected:
  // The keys pressed so far, taken out of the buffer so that it never fills.
  void Take() {
    while (const std::optional<Key> key = keys_.Take()) pressed_.push_back(*key);
  }

  KeyBuffer keys_;
  Trace trace_;
  KeyInput input_{keys_, trace_};
  PadKeys pad_{0};
  std::vector<Key> pressed_;
};

// A stick resting at a diagonal that jitters across it by 1.3 % every 16 ms, as a worn stick does,
// steps as one held key: one press, then the repeat, 500 ms after it and every 30 ms.
TEST_F(PadKeysTest, DiagonalWithJitterIsOneHeldKey) {
  constexpr uint64_t kStart = 1000;
  constexpr uint64_t kEnd = kStart + 992;
  int turn = 0;
  for (uint64_t now = kStart; now <= kEnd; now += 16, ++turn) {
    const double jitter = turn % 2 == 0 ? 0.0065 : -0.0065;
    pad_.SetStick(0.7 + jitter, 0.7 - jitter, now, input_);
    input_.PressDue(now);
    Take();
  }
  // The repeats fall due at 500, 530, ... 980 ms after the press, pressed by 992 ms.
  const size_t repeats = (992 - 500 - KeyInput::kGraceMs) / 30 + 1;
  EXPECT_EQ(pressed_, std::vector<Key>(1 + repeats, kRight));
}

TEST_F(PadKeysTest, StickTurnedFromDiagonalToTheOtherAxisPressesIt) {
  pad_.SetStick(0.7, 0.69, 1000, input_);
  pad_.SetStick(0.6, 0.8, 1010, input_);
  pad_.SetStick(0.4, 0.8, 1020, input_);
  pad_.SetStick(0, 0, 1030, input_);
  Take();
  EXPECT_EQ(pressed_, (std::vector<Key>{kRight, kDown}));
}

}  // namespace
}  // namespace korvela
