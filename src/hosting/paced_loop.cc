// The paced loop: looks, passes timed, copies given and owed, run-ups, rests and their lateness,
// and the repeats of a host with one thread. The wait's looks and the drawing's are apart.
#include "hosting/paced_loop.h"

#include <algorithm>
#include <limits>

namespace korvela {
namespace {

// Key times are whole milliseconds on the same clock as the copies.
uint64_t Milliseconds(PaceTime time) {
  return time.count() < 0 ? 0 : static_cast<uint64_t>(time.count() / 1000);
}

}  // namespace

int PacedLoop::Look(Picture& picture, ServiceCall call, uint64_t checkpoints) {
  if (platform_.Closing()) throw ProgramEnd{0};
  // The pass that a poll ends is counted first, so that a copy given at the poll counts as a
  // copy of the keys whose pass it shows whole.
  if (call == ServiceCall::kPoll) EndPass(picture, checkpoints);
  if (copies_.owed && schedule_.visible()) {
    const bool handed = platform_.HandOver(picture);
    copies_.owed = !handed;
  }
  int next_look = 1;
  if (pacing_ == Pacing::kUnpaced) {
    next_look = UnpacedLook(picture);
  } else {
    const PaceTime now =
        call == ServiceCall::kWait ? WaitLook(picture) : DrawingLook(picture, call, checkpoints);
    if (!copies_.owed) next_look = DrawsBeforeLook(now, checkpoints);
  }
  copies_.all_handed_over = !picture.changes().HasRowsToCopy();
  return next_look;
}

void PacedLoop::EndPass(const Picture& picture, uint64_t checkpoints) {
  // Once a pass: whether the pass that ended changed the picture.
  pass_.changed = picture.changes().count() != pass_.changes_at_poll;
  pass_.changes_at_poll = picture.changes().count();
  // A count of calls to the next look is an int: a pass of more (the turns of a long wait)
  // counts as that many.
  pass_.checkpoints =
      std::min<uint64_t>(checkpoints - pass_.checkpoints_at_poll, std::numeric_limits<int>::max());
  pass_.checkpoints_at_poll = checkpoints;
  // A screen cleared since the last poll began a new screen of the game (exploration straight
  // from the title menu), whose passes are nothing like the last ones.
  if (pass_.fills_at_poll && picture.changes().fills() != *pass_.fills_at_poll &&
      pass_.polls_after_wait == 0) {
    DrawNextPassAtOnce();
  }
  pass_.fills_at_poll = picture.changes().fills();
  // The pass that ended is timed (paced only: unpaced, the loop never reads the clock at a
  // poll), and the keys whose pass it was are counted.
  const uint64_t keys_taken = keys_.TakeCount();
  if (pacing_ == Pacing::kPaced) {
    const PaceTime now = platform_.Now();
    if (pass_.last_poll >= PaceTime{0})
      pass_.time = now - pass_.last_poll - pass_.rested_since_poll;
    pass_.last_poll = now;
    pass_.rested_since_poll = PaceTime{0};
  }
  pass_.keys_at_poll = keys_taken;
  if (pass_.polls_after_wait > 0) --pass_.polls_after_wait;
}

int PacedLoop::UnpacedLook(Picture& picture) {
  const bool due = ClaimDueCopy(platform_.Now());
  if (due) {
    const bool handed = platform_.HandOver(picture);
    if (!handed) copies_.owed = true;
  }
  return copies_.owed ? 1 : kCallsPerLook;
}

PaceTime PacedLoop::NextCopy() const {
  const PaceTime published = schedule_.next_copy();
  return published > copies_.given ? published : schedule_.After(copies_.given);
}

bool PacedLoop::ClaimDueCopy(PaceTime now) {
  if (!schedule_.visible() || now < NextCopy()) return false;
  copies_.given = now;
  ++copies_.count;
  return true;
}

void PacedLoop::EndRest(PaceTime now) {
  if (!rest_.resting) return;
  pass_.rested_since_poll += now - rest_.began;
  rest_.resting = false;
  // A rest woken early (keys, the screen) says nothing of how late rests end.
  if (now >= rest_.until) rest_.lateness = NextLateness(rest_.lateness, now - rest_.until);
}

PacedLoop::Decision PacedLoop::Decide(PaceTime now, KeysSeen keys, ServiceCall call, bool still) {
  EndRest(now);
  // A wait's time is not the time of a pass. The first poll after it begins the first pass after
  // it, the second ends that pass.
  if (call == ServiceCall::kWait) DrawNextPassAtOnce();
  Decision decision;
  // The run-up ends at the copy: the game gives it at once, without waiting for the screen to
  // ask for it. The next copy is then the screen's next one, or one interval on should a window
  // lag.
  decision.copy_due = ClaimDueCopy(now);
  decision.pace = DecidePace({.now = now,
                              .next_copy = NextCopy(),
                              .run_up = RunUp(pass_.time, copies_.count) + rest_.lateness,
                              .visible = schedule_.visible(),
                              .keys_to_handle = HandlingKeys(keys),
                              .closing = platform_.Closing(),
                              .in_wait = call == ServiceCall::kWait,
                              .still = still});
  if (!decision.pace.run) {
    rest_.resting = true;
    rest_.began = now;
    rest_.until = decision.pace.rest_until;
  }
  return decision;
}

void PacedLoop::AimCopy(PaceTime now, uint64_t checkpoints) {
  const PaceTime copy = NextCopy();
  if (copy == copies_.aimed || !schedule_.visible() || now < RunUpBegins()) return;
  copies_.aimed = copy;
  copies_.aimed_at = checkpoints + std::max<uint64_t>(1, PartOf(pass_.checkpoints, copies_.count));
}

int PacedLoop::DrawsBeforeLook(PaceTime now, uint64_t checkpoints) const {
  const PaceTime pass = pass_.time;
  const uint64_t pass_calls = pass_.checkpoints;
  if (pass <= PaceTime{0} || pass_calls == 0) return kCallsPerLook;
  // The calls that the last pass made in half of `time`, and no more than a pass's: a pass that
  // draws more slowly than the last one still makes them in time, and a stall delays a look by
  // a pass at most.
  const auto calls_in = [&](PaceTime time) -> uint64_t {
    if (time <= PaceTime{0}) return 0;
    return std::min(pass_calls, pass_calls * static_cast<uint64_t>(time.count()) / 2 /
                                    static_cast<uint64_t>(pass.count()));
  };
  // A repeat that this thread presses is pressed at a look.
  PaceTime until = PaceTime::max();
  if (repeats_ != nullptr && repeats_->repeating()) {
    until = PaceTime(std::chrono::milliseconds(repeats_->next_press()));
  }
  const PaceTime run_up_begins = RunUpBegins();
  constexpr uint64_t kCount = kCallsPerLook;
  if (now < run_up_begins) {
    const uint64_t calls = calls_in(std::min(run_up_begins, until) - now);
    return static_cast<int>(std::max(calls, kCount));
  }
  if (copies_.aimed != NextCopy() || copies_.aimed_at <= checkpoints) return kCallsPerLook;
  // As the copy's time nears, the looks come at the count again, for the copy to go out in time.
  return static_cast<int>(
      std::min(copies_.aimed_at - checkpoints,
               std::max(kCount, calls_in(std::min(copies_.aimed, until) - now))));
}

PaceTime PacedLoop::WaitLook(Picture& picture) {
  // A wait's checkpoints come between its rests in Idle.
  PaceTime now = platform_.Now();
  PressRepeats(now);
  for (;;) {
    // The screen has had every change of a picture that stands still, and the passes to come
    // would draw it the same again.
    const bool still = !pass_.changed && !picture.changes().HasRowsToCopy();
    const Decision look = Decide(now, SeeKeys(), ServiceCall::kWait, still);
    // A wait draws nothing and owes nothing: a copy due goes out if it changed, or not at all.
    if (look.copy_due && !still) platform_.HandOver(picture);
    if (still) copies_.owed = false;
    if (look.pace.run) return now;
    now = RestAndWake(look.pace.rest_until);
    if (RestedWholeStill(still, look.pace, now)) {
      pass_.changed = true;
      return now;
    }
  }
}

PaceTime PacedLoop::DrawingLook(Picture& picture, ServiceCall call, uint64_t checkpoints) {
  PaceTime now = platform_.Now();
  for (;;) {
    const bool still = !pass_.changed && !picture.changes().HasRowsToCopy();
    const KeysSeen keys = SeeKeys();
    const bool handling_keys = HandlingKeys(keys);
    if (EarlyCopyReady(picture, handling_keys, checkpoints)) {
      const bool handed = platform_.HandOver(picture);
      // Given before its time: the copy the game heads for is now the one after it.
      if (handed) {
        copies_.given = NextCopy();
        ++copies_.count;
      }
    }
    const Decision look = Decide(now, keys, call, still);
    // A copy that falls due before anything was drawn since the last one is owed: the game runs
    // on, and the copy goes out once something is drawn. A still picture owes nothing.
    if (look.copy_due && !still) {
      const bool handed = platform_.HandOver(picture);
      if (!handed) copies_.owed = true;
    }
    if (still) copies_.owed = false;
    const bool owing = copies_.owed && schedule_.visible();
    // A repeat falling due first lets the key-ups waiting on this thread have their say: the key
    // may have gone up meanwhile.
    const bool repeat_due = RepeatDue(now);
    if ((look.pace.run || owing) && !repeat_due) {
      if (!handling_keys && pass_.checkpoints > 0) AimCopy(now, checkpoints);
      return now;
    }
    now = RestAndWake(repeat_due ? now : look.pace.rest_until);
    if (RestedWholeStill(still, look.pace, now)) {
      pass_.changed = true;
      return now;
    }
  }
}

bool PacedLoop::EarlyCopyReady(const Picture& picture, bool handling_keys,
                               uint64_t checkpoints) const {
  return !handling_keys && !copies_.owed && picture.changes().HasRowsToCopy() &&
         checkpoints >= copies_.aimed_at && copies_.aimed == NextCopy() && schedule_.visible();
}

PaceTime PacedLoop::RestAndWake(PaceTime until) {
  rest_.count.fetch_add(1, std::memory_order_relaxed);
  Rest(until);
  if (platform_.Closing()) throw ProgramEnd{0};
  const PaceTime now = platform_.Now();
  PressRepeats(now);
  return now;
}

void PacedLoop::Idle() {
  const PaceTime now = platform_.Now();
  // Once the wait's picture has gone out, no copy is due: only a key, a close or the screen's
  // return end the rest early.
  const bool copy_due = schedule_.visible() && !copies_.all_handed_over;
  Rest(copy_due ? NextCopy() : now + kLongestRest);
}

void PacedLoop::Rest(PaceTime until) {
  if (repeats_ != nullptr && repeats_->repeating()) {
    until = std::min(until, PaceTime(std::chrono::milliseconds(repeats_->next_press())));
  }
  platform_.RestUntil(until);
}

void PacedLoop::PressRepeats(PaceTime now) {
  if (repeats_ != nullptr) repeats_->PressDue(Milliseconds(now));
}

bool PacedLoop::RepeatDue(PaceTime now) const {
  return repeats_ != nullptr && repeats_->repeating() &&
         repeats_->next_press() <= Milliseconds(now);
}

}  // namespace korvela
