// The paced loop over whole passes of a simulated game: drawing calls of even cost on a clock of
// the test's own, a window that presents a copy every interval, keys pressed at given moments.
// The checks are what the pacing promises, whatever arithmetic keeps it: each copy in its
// run-up, one copy an interval, no rest past the longest, no rest in a key's pass, a still
// picture resting until a key, and copies caught all over the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "hosting/paced_loop.h"
#include "machine/host.h"

namespace korvela {
namespace {

using std::chrono::milliseconds;
using us = std::chrono::microseconds;

// The window presents at every whole interval from its first present; a present takes a while.
constexpr PaceTime kFirstPresent = milliseconds(100);
constexpr PaceTime kPresentTakes = us(300);

struct GameShape {
  int calls_per_pass = 3000;
  // A drawing call's cost in nanoseconds: the clock moves by whole microseconds as they add up.
  int call_ns = 50;
  // After its first pass, a pass changes no pixel (the title menu); a key's pass still does.
  bool still = false;
};

// A copy handed over: when, how far into its pass (0 to 1), and whether a key's pass was being
// drawn.
struct Handed {
  PaceTime at;
  double part;
  bool in_key_pass;
};

// A rest: when it began, when it was to end, and when it ended.
struct Rested {
  PaceTime from;
  PaceTime until;
  PaceTime ended;
};

// The game, its host and the window, on one clock that moves only by the game's calls and rests.
class Simulation : public Host, private PacedLoop::Platform {
 public:
  explicit Simulation(GameShape shape, PaceTime late_rests = PaceTime{0})
      : Host(kCallsPerLook),
        shape_(shape),
        late_rests_(late_rests),
        loop_(*this, Pacing::kPaced, schedule_, keys_) {
    schedule_.Publish(next_present_, true);
  }

  KeyBuffer& Keys() override { return keys_; }
  void Idle() override { loop_.Idle(); }
  ErrorAnswer AskErrorReport(const ErrorReport& /*report*/) override { return ErrorAnswer::kYes; }

  void RunUntil(PaceTime until) {
    while (now_ < until) Pass();
  }
  void PressAt(PaceTime at) { presses_.push_back(at); }
  void SetLateRests(PaceTime late) { late_rests_ = late; }
  // The window cannot be seen from `from` to `to`; the game hears of it at once.
  void HideBetween(PaceTime from, PaceTime to) {
    hidden_from_ = from;
    hidden_to_ = to;
  }

  PaceTime pass_time() const { return us(int64_t{shape_.calls_per_pass} * shape_.call_ns / 1000); }
  // The time of the calls between two looks at the host's count.
  PaceTime count_time() const { return us(kCallsPerLook * shape_.call_ns / 1000 + 1); }
  // The window's present at or after `at`, and the one at or before it.
  static PaceTime PresentFrom(PaceTime at) {
    return kFirstPresent +
           (at - kFirstPresent + kCopyInterval - us(1)) / kCopyInterval * kCopyInterval;
  }
  static PaceTime PresentBefore(PaceTime at) {
    return kFirstPresent + (at - kFirstPresent) / kCopyInterval * kCopyInterval;
  }

  std::vector<Handed> copies;
  std::vector<Rested> rests;
  std::vector<PaceTime> polls;
  // Each key's press and the poll that ends the pass that took it.
  std::vector<std::pair<PaceTime, PaceTime>> key_passes;

 private:
  void Pass() {
    const uint64_t first_checkpoint = checkpoints();
    pass_start_ = first_checkpoint;
    const bool changing = !shape_.still || step_pass_ || polls.empty();
    for (int i = 0; i < shape_.calls_per_pass; ++i) {
      elapsed_ns_ += shape_.call_ns;
      Advance(now_ + us(elapsed_ns_ / 1000));
      elapsed_ns_ %= 1000;
      const int x = i % kScreenWidth;
      picture_.Dot(x, 100, changing ? (picture_.At(x, 100) + 1) % 16 : picture_.At(x, 100));
      Checkpoint(picture_, ServiceCall::kDraw);
    }
    // The poll ends the pass of the key taken at the poll before, and takes the next one; the
    // pass that follows may begin with a rest.
    const PaceTime poll = now_;
    polls.push_back(poll);
    if (step_pass_) key_passes.back().second = poll;
    Checkpoint(picture_, ServiceCall::kPoll);
    step_pass_ = false;
    if (keys_.Take()) {
      key_passes.push_back({pressed_.front(), PaceTime::max()});
      pressed_.erase(pressed_.begin());
      step_pass_ = true;
    }
  }

  // The clock moves to `to`: the window presents on its way, and the keys due are pressed.
  void Advance(PaceTime to) {
    // The window names its next present once the last one is done.
    while (next_present_ + kPresentTakes <= to) {
      next_present_ += kCopyInterval;
      schedule_.Publish(next_present_, visible_);
    }
    if (const bool visible = to < hidden_from_ || to >= hidden_to_; visible != visible_) {
      visible_ = visible;
      schedule_.Publish(next_present_, visible_);
    }
    while (!presses_.empty() && presses_.front() <= to) {
      keys_.Press(kRightKey);
      pressed_.push_back(presses_.front());
      presses_.erase(presses_.begin());
    }
    now_ = to;
  }

  PaceTime Now() override { return now_; }
  bool HandOver(Picture& picture) override {
    if (!picture.changes().HasRowsToCopy()) return false;
    picture.changes().TakeRowsToCopy();
    const double part =
        static_cast<double>(checkpoints() - pass_start_) / (shape_.calls_per_pass + 1);
    copies.push_back({now_, part, step_pass_ || keys_.Size() > 0});
    return true;
  }
  // A key pressed during a rest ends it at once.
  void RestUntil(PaceTime until) override {
    PaceTime end = until + late_rests_;
    if (!presses_.empty() && presses_.front() < end) end = std::max(now_, presses_.front());
    for (const PaceTime change : {hidden_from_, hidden_to_}) {
      if (change > now_ && change < end) end = change;
    }
    rests.push_back({now_, until, end});
    Advance(end);
  }
  bool Closing() const override { return false; }
  int Look(Picture& picture, ServiceCall call) override {
    return loop_.Look(picture, call, checkpoints());
  }

  const GameShape shape_;
  int64_t elapsed_ns_ = 0;
  PaceTime late_rests_;
  PaceTime now_{0};
  PaceTime next_present_ = kFirstPresent;
  bool visible_ = true;
  PaceTime hidden_from_ = PaceTime::max();
  PaceTime hidden_to_ = PaceTime::max();
  std::vector<PaceTime> presses_;
  std::vector<PaceTime> pressed_;
  bool step_pass_ = false;
  uint64_t pass_start_ = 0;
  KeyBuffer keys_;
  CopySchedule schedule_;
  Picture picture_;
  PacedLoop loop_;
};

// The present a copy was handed over for: the one it came in the calls between two looks after,
// or else the next.
PaceTime DueAt(const Simulation& game, PaceTime at) {
  const PaceTime before = Simulation::PresentBefore(at);
  return at - before <= game.count_time() ? before : Simulation::PresentFrom(at);
}

// No copy goes out before its run-up (the least one, a pass, and as much as rests end late), and
// none later than the calls between two looks after its time; one drawn for a key goes out at
// its time, not before.
void ExpectEachCopyInItsRunUp(const Simulation& game, PaceTime lateness, size_t from = 0) {
  const PaceTime run_up = kLeastRunUp + game.pass_time() + lateness;
  for (size_t i = from; i < game.copies.size(); ++i) {
    const Handed& copy = game.copies[i];
    const PaceTime due = DueAt(game, copy.at);
    if (copy.in_key_pass) {
      EXPECT_GE(copy.at, due) << "copy " << i << " of a key at " << copy.at.count();
    } else {
      EXPECT_LE(due - copy.at, run_up) << "copy " << i << " at " << copy.at.count();
    }
  }
}

void ExpectOneCopyAnInterval(const Simulation& game) {
  std::set<int64_t> presents;
  for (const Handed& copy : game.copies) {
    EXPECT_TRUE(presents.insert(DueAt(game, copy.at).count()).second)
        << "two copies for the present at " << DueAt(game, copy.at).count();
  }
}

void ExpectNoRestPastTheLongest(const Simulation& game) {
  for (const Rested& rest : game.rests) {
    EXPECT_LE(rest.until - rest.from, kLongestRest) << "rest from " << rest.from.count();
  }
}

void ExpectNoRestInAKeysPass(const Simulation& game) {
  for (const auto& [pressed, ended] : game.key_passes) {
    for (const Rested& rest : game.rests) {
      EXPECT_FALSE(rest.from >= pressed && rest.from < ended)
          << "a rest at " << rest.from.count() << " in the pass of the key pressed at "
          << pressed.count();
    }
  }
}

// A standing view: every pass changes pixels, so every interval gets its copy.
TEST(PacingProperties, AStandingViewGetsACopyEachIntervalInItsRunUp) {
  Simulation game({});
  game.RunUntil(milliseconds(3400));
  // The presents from 100 ms to 3400 ms: a copy for each.
  EXPECT_GE(game.copies.size(), 99u);
  ExpectEachCopyInItsRunUp(game, PaceTime{0});
  ExpectOneCopyAnInterval(game);
  ExpectNoRestPastTheLongest(game);
}

// The points at which the copies catch the pass are spread all over it: every tenth of the pass
// holds some, so over a few seconds the player sees every part of it. So for a pass that takes
// many run-ups, and for one that a run-up holds several times over.
TEST(PacingProperties, TheCopiesCatchThePassAllOverIt) {
  constexpr int kCallNs = 50;
  const int short_pass = static_cast<int>(kLeastRunUp.count() * 1000 / kCallNs / 4);
  for (const int calls : {20000, short_pass}) {
    Simulation game({.calls_per_pass = calls, .call_ns = kCallNs});
    game.RunUntil(milliseconds(3400));
    std::set<int> tenths;
    for (const Handed& copy : game.copies)
      tenths.insert(std::min(static_cast<int>(copy.part * 10), 9));
    EXPECT_EQ(tenths.size(), 10u) << calls << " calls a pass";
    ExpectEachCopyInItsRunUp(game, PaceTime{0});
  }
}

// Keys pressed at all sorts of moments, a few typed ahead: none of their passes rests, and their
// copies keep to their times.
TEST(PacingProperties, AKeysPassNeverRests) {
  Simulation game({.calls_per_pass = 30000});
  for (const int at : {150, 181, 200, 200, 201, 260, 1000, 1033}) game.PressAt(milliseconds(at));
  game.RunUntil(milliseconds(1500));
  EXPECT_EQ(game.key_passes.size(), 8u);
  for (const auto& key_pass : game.key_passes) EXPECT_NE(key_pass.second, PaceTime::max());
  ExpectNoRestInAKeysPass(game);
  ExpectEachCopyInItsRunUp(game, PaceTime{0});
  ExpectOneCopyAnInterval(game);
  ExpectNoRestPastTheLongest(game);
}

// The title menu between keys: once its first pass has gone out the game rests the longest rest
// at a time and hands over nothing. After each whole rest it runs one more pass, paced as any,
// so that a pass that changes something after all is seen. A key ends the rest at once, and its
// pass goes out as a copy.
TEST(PacingProperties, AStillPictureRestsUntilAKeyAndIsLookedAtAfterEachRest) {
  constexpr PaceTime kKey = milliseconds(2000);
  Simulation game({.still = true});
  game.PressAt(kKey);
  game.RunUntil(milliseconds(3000));
  // The first pass is drawn in the first run-ups, and the copies show it until it ends.
  std::vector<Handed> before_key, after_key;
  for (const Handed& copy : game.copies) (copy.at < kKey ? before_key : after_key).push_back(copy);
  ASSERT_FALSE(before_key.empty());
  EXPECT_LE(DueAt(game, before_key.back().at), Simulation::PresentFrom(game.polls.front()));
  ASSERT_EQ(game.key_passes.size(), 1u);
  ASSERT_EQ(after_key.size(), 1u);
  EXPECT_LE(after_key[0].at, DueAt(game, game.key_passes[0].second));
  std::vector<Rested> longest;
  for (const Rested& rest : game.rests) {
    if (rest.from > before_key.back().at && rest.until - rest.from == kLongestRest) {
      longest.push_back(rest);
    }
  }
  // From the first copy to the key, nearly all the time is spent in longest rests.
  EXPECT_GE(longest.size(), 6u);
  for (size_t i = 0; i + 1 < longest.size(); ++i) {
    EXPECT_TRUE(std::any_of(
        game.polls.begin(), game.polls.end(),
        [&](PaceTime poll) { return poll >= longest[i].ended && poll <= longest[i + 1].from; }))
        << "no pass after the rest from " << longest[i].from.count();
  }
  // The key came during a rest and ended it.
  EXPECT_TRUE(std::any_of(game.rests.begin(), game.rests.end(), [&](const Rested& rest) {
    return rest.from < kKey && rest.until > kKey;
  }));
  ExpectNoRestInAKeysPass(game);
  ExpectNoRestPastTheLongest(game);
}

// Where timers are coarse the rests end late: the run-ups begin that much earlier, so the copies
// still go out before their times; once rests end on time again, the run-ups shrink back.
TEST(PacingProperties, RestsEndingLateMoveTheRunUpsEarlier) {
  const PaceTime late = milliseconds(2);
  Simulation game({}, late);
  game.RunUntil(milliseconds(2000));
  // The first copies come before any rest has been seen ending late.
  ExpectEachCopyInItsRunUp(game, late, 3);
  const size_t late_copies = game.copies.size();
  for (size_t i = 3; i < late_copies; ++i) {
    EXPECT_LE(game.copies[i].at, Simulation::PresentFrom(game.copies[i].at));
  }
  ExpectOneCopyAnInterval(game);
  game.SetLateRests(PaceTime{0});
  game.RunUntil(milliseconds(6000));
  ExpectEachCopyInItsRunUp(game, late, late_copies);
  // The last copies' run-ups are back near the least run-up and a pass.
  const Handed& last = game.copies.back();
  EXPECT_LE(Simulation::PresentFrom(last.at) - last.at, kLeastRunUp + game.pass_time() + late / 4);
}

// A window that cannot be seen gets no copy, and its game rests the longest rest at a time;
// seen again, it hears of it at once, and the copies come as before.
TEST(PacingProperties, AHiddenWindowGetsNoCopyAndRestsTheLongestRest) {
  constexpr PaceTime kHidden = milliseconds(500);
  constexpr PaceTime kSeen = milliseconds(2500);
  Simulation game({});
  game.HideBetween(kHidden, kSeen);
  game.RunUntil(milliseconds(3500));
  int longest = 0;
  for (const Handed& copy : game.copies) {
    EXPECT_FALSE(copy.at > kHidden && copy.at < kSeen) << "a copy at " << copy.at.count();
  }
  for (const Rested& rest : game.rests) {
    if (rest.from < kHidden || rest.from >= kSeen) continue;
    // Each rest lasts the longest rest, or ends when the window is seen again.
    EXPECT_EQ(std::min(rest.until, kSeen) - rest.from, std::min(kLongestRest, kSeen - rest.from));
    ++longest;
  }
  EXPECT_GE(longest, 7);
  // Seen again: a copy at the first present.
  EXPECT_TRUE(std::any_of(game.copies.begin(), game.copies.end(), [&](const Handed& copy) {
    return copy.at >= kSeen && copy.at <= kSeen + kCopyInterval;
  }));
  ExpectEachCopyInItsRunUp(game, PaceTime{0});
  ExpectOneCopyAnInterval(game);
  ExpectNoRestPastTheLongest(game);
}

}  // namespace
}  // namespace korvela
