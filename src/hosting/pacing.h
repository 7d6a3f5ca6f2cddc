// The paced host's rule: when the game thread runs and when it rests, given what a host knows at a
// checkpoint. It has no clock, threads or window of its own, so every host shares it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "machine/host.h"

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

// The game thread's side of the pacing: when to look at the clock, when to hand over a copy by
// itself, how long each run-up lasts. Used on the game thread only.
class Pacer {
 public:
  // A look costs a clock reading, and a map pass makes thousands of service calls: the hosts
  // look at drawing calls only every so many. Polls and waits always look.
  static constexpr int kCallsPerLook = 64;

  // The key buffer as a look sees it: keys waiting, and how many were ever taken.
  struct Keys {
    bool waiting = false;
    uint64_t taken = 0;
  };

  // At a poll, before its key is taken: a poll ends the pass before it, so every key taken so far
  // has had its pass drawn. CountPoll keeps the count of those keys alone; AtPoll also times the
  // pass that ended.
  void CountPoll(uint64_t keys_taken) {
    keys_at_poll_ = keys_taken;
    if (polls_after_wait_ > 0) --polls_after_wait_;
  }
  void AtPoll(PaceTime now, uint64_t keys_taken);
  // Before the poll that follows a new screen of the game (a phase begun on a cleared screen):
  // the passes before it tell nothing of the passes to come, so its first pass is drawn at once,
  // as what a wait's end leads to, and timed.
  void NewScreen() {
    if (polls_after_wait_ == 0) DrawNextPassAtOnce();
  }

  struct Look {
    // Hand over a copy now: its time has come and the game has not given one for it.
    bool deliver = false;
    PaceDecision decision;
  };
  // `still`: the picture stands still (see PaceInputs).
  Look At(PaceTime now, const CopySchedule& schedule, Keys keys, bool closing, ServiceCall call,
          bool still = false);
  // Whether a copy falls due at `now` that the game has not given yet; if so it counts as given.
  // At does this itself; a game that never rests (unpaced) asks only this.
  bool TakeCopy(PaceTime now, const CopySchedule& schedule);

  // Run-ups vary so that the copies land at points spread over the whole pass: the least run-up,
  // which covers a late wake-up, and a part of the last pass's time that moves from copy to copy.
  static constexpr PaceTime kLeastRunUp{50};
  // Passes longer than this (a slow machine, a sanitized build) count as this long.
  static constexpr PaceTime kLongestPassCounted = std::chrono::milliseconds(16);
  static PaceTime RunUp(PaceTime pass, uint32_t copy_number);
  // The part of `whole` at which copy number `copy_number` lands in its pass: the fractional parts
  // of n times the golden ratio fall evenly over [0, 1) whatever the number of copies, so the
  // copies' points cover the pass without a pattern.
  static uint64_t PartOf(uint64_t whole, uint32_t copy_number) {
    return (whole * (copy_number * 2654435769u)) >> 32;
  }
  // Keys are handled, one per pass, until the pass that took the last of them has ended: its
  // step is drawn at once, as unpaced. So is what a wait's end leads to.
  bool HandlingKeys(Keys keys) const {
    return keys.waiting || keys.taken != keys_at_poll_ || polls_after_wait_ > 0;
  }
  // The copies given so far.
  uint32_t copies() const { return copies_; }
  // Gives the copy the game is heading for before its time: the run-up has drawn as far into
  // the pass as the copy was to show.
  void GiveEarly(const CopySchedule& schedule) {
    served_copy_ = NextCopy(schedule);
    ++copies_;
  }

  // The copy the game is heading for: the screen's next one, or, when the game has already given
  // the one the screen has not yet shown, the one after it.
  PaceTime NextCopy(const CopySchedule& schedule) const;
  // When the run-up to that copy begins: from then on a look may give it.
  PaceTime RunUpBegins(const CopySchedule& schedule) const {
    return NextCopy(schedule) - RunUp(pass_, copies_) - lateness_;
  }

  // A rest can end later than asked: by a millisecond or more where the system's timers are
  // coarse, more than the least run-up. A game that woke past its copy would give it and rest
  // again without drawing anything, so the run-ups begin as much earlier as the rests have lately
  // ended late: the latest lateness, or less by an eighth of the difference at each rest that
  // ended sooner. A rest that ended far too late (the program stopped) counts as this late.
  static constexpr PaceTime kLatestRestCounted = std::chrono::milliseconds(16);
  PaceTime lateness() const { return lateness_; }

  PaceTime pass() const { return pass_; }
  // The keys whose pass has ended, as of the last poll.
  uint64_t keys_finished() const { return keys_at_poll_; }

 private:
  // The keys taken before the last poll. One taken since is being drawn: its pass runs on.
  uint64_t keys_at_poll_ = 0;
  // Polls to run to after a wait: what the wait's end leads to is drawn at once, as a key's step
  // is, up to the end of the first pass after it.
  int polls_after_wait_ = 0;
  // The first poll from here begins a pass that is drawn at once, the second ends it.
  void DrawNextPassAtOnce() {
    last_poll_ = PaceTime{-1};
    polls_after_wait_ = 2;
  }

  // The game's running time between the last two polls, with the rests left out.
  PaceTime pass_{0};
  PaceTime last_poll_{-1};
  PaceTime rested_since_poll_{0};
  // The rest begun at the last look, if any, and when it was to end.
  bool resting_ = false;
  PaceTime rest_began_{0};
  PaceTime rest_until_{0};
  PaceTime lateness_{0};

  // When the game last gave a copy by itself, and how many it has given.
  PaceTime served_copy_{-1};
  uint32_t copies_ = 0;
};

}  // namespace korvela
