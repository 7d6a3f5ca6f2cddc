// The paced host's rule: when the game thread runs and when it rests, given what a host knows at a
// checkpoint, and the run-ups before the copies. Plain functions of their inputs, with no clock,
// threads or window of their own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace korvela {

// A moment on the steady clock, from its own fixed origin.
using PaceTime = std::chrono::microseconds;
PaceTime PaceNow();

// The screen shows a copy of the picture this often.
inline constexpr PaceTime kCopyInterval = std::chrono::milliseconds(33);

// Whether a host paces the game's passes or lets them run without pause.
enum class Pacing { kPaced, kUnpaced };

// When the screen shows its next copy, and whether a copy can reach it at all. A window writes it
// from its own thread and the game thread reads it; a page writes it on its one thread.
class CopySchedule {
 public:
  // Who times the copies. The window presents on a clock of its own and publishes each next
  // copy as it goes. A page has no thread of its own for them: the game gives every copy itself,
  // on a grid of whole intervals from the copy last published, so the copies keep their pace
  // however late a look comes.
  enum class Timing { kByTheWindow, kOnAGrid };
  explicit CopySchedule(Timing timing = Timing::kByTheWindow) : timing_(timing) {}

  void Publish(PaceTime next_copy, bool visible) {
    next_copy_us_.store(next_copy.count(), std::memory_order_relaxed);
    visible_.store(visible, std::memory_order_relaxed);
  }
  PaceTime next_copy() const { return PaceTime(next_copy_us_.load(std::memory_order_relaxed)); }
  bool visible() const { return visible_.load(std::memory_order_relaxed); }
  // The copy after one the game gave by itself at `given`, at or past the published one.
  PaceTime After(PaceTime given) const;

 private:
  const Timing timing_;
  std::atomic<int64_t> next_copy_us_{0};
  std::atomic<bool> visible_{true};
};

// What the rule looks at.
struct PaceInputs {
  PaceTime now{0};
  // When the next copy is presented, and how long before it the game runs.
  PaceTime next_copy{0};
  PaceTime run_up{0};
  // The screen can be seen: its copies reach the player.
  bool visible = true;
  // Keys wait in the buffer, or the pass that took the last of them has not ended yet.
  bool keys_to_handle = false;
  bool closing = false;
  // A wait for a key or the error report is in progress: it rests in its own way.
  bool in_wait = false;
  // The picture stands still: the last pass changed no pixel, and every change before it has
  // gone out in a copy. The passes to come would draw it the same again.
  bool still = false;
};

struct PaceDecision {
  bool run = true;
  // When a rest ends, if nothing wakes the game before (keys, a close, the screen seen again).
  PaceTime rest_until{0};
  bool operator==(const PaceDecision&) const = default;
};

// The longest rest without a look: the game of a screen that cannot be seen wakes this often by
// itself.
inline constexpr PaceTime kLongestRest = std::chrono::milliseconds(250);

// Runs while keys are to be handled, while a copy is near (the run-up), when closing and in the
// waits; rests otherwise, until the next run-up begins. A picture that stands still has no copy
// near: its game rests until a key, as in a wait.
PaceDecision DecidePace(const PaceInputs& in);

// A look costs a clock reading, and a map pass makes thousands of service calls: the hosts look
// at drawing calls only every so many. Polls and waits always look.
inline constexpr int kCallsPerLook = 64;

// Run-ups vary so that the copies land at points spread over the whole pass: the least run-up,
// which covers a late wake-up, and a part of the last pass's time that moves from copy to copy.
inline constexpr PaceTime kLeastRunUp{50};
// Passes longer than this (a slow machine, a sanitized build) count as this long.
inline constexpr PaceTime kLongestPassCounted = std::chrono::milliseconds(16);
PaceTime RunUp(PaceTime pass, uint32_t copy_number);
// The part of `whole` at which copy number `copy_number` lands in its pass: the fractional parts
// of n times the golden ratio fall evenly over [0, 1) whatever the number of copies, so the
// copies' points cover the pass without a pattern.
inline uint64_t PartOf(uint64_t whole, uint32_t copy_number) {
  return (whole * (copy_number * 2654435769u)) >> 32;
}

// A rest can end later than asked: by a millisecond or more where the system's timers are
// coarse, more than the least run-up. A game that woke past its copy would give it and rest
// again without drawing anything, so the run-ups begin as much earlier as the rests have lately
// ended late: the latest lateness, or less by an eighth of the difference at each rest that
// ended sooner. A rest that ended far too late (the program stopped) counts as this late.
inline constexpr PaceTime kLatestRestCounted = std::chrono::milliseconds(16);
PaceTime NextLateness(PaceTime lateness, PaceTime late);

}  // namespace korvela
