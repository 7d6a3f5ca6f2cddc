// The paced loop: looks, passes timed, copies given and owed, run-ups, rests and their lateness,
// and the repeats of a host with one thread.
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

int PacedLoop::Checkpoint(Picture& picture, ServiceCall call, uint64_t checkpoints) {
  if (platform_.Closing()) throw ProgramEnd{0};
  const bool paced = pacing_ == Pacing::kPaced;
  // The pass that a poll ends is counted first, so that a copy given at the poll counts as a
  // copy of the keys whose pass it shows whole.
  if (call == ServiceCall::kPoll) {
    // Once a pass: whether the pass that ended changed the picture.
    pass_changed_ = picture.change_count() != changes_at_poll_;
    changes_at_poll_ = picture.change_count();
    // A count of calls to the next look is an int: a pass of more (the turns of a long wait)
    // counts as that many.
    pass_checkpoints_ =
        std::min<uint64_t>(checkpoints - checkpoints_at_poll_, std::numeric_limits<int>::max());
    checkpoints_at_poll_ = checkpoints;
    // A screen cleared since the last poll began a new screen of the game (exploration straight
    // from the title menu), whose passes are nothing like the last ones.
    if (fills_at_poll_ && picture.fills() != *fills_at_poll_ && polls_after_wait_ == 0) {
      DrawNextPassAtOnce();
    }
    fills_at_poll_ = picture.fills();
    // The pass that ended is timed, and the keys whose pass it was are counted.
    if (paced) {
      TimePoll(platform_.Now(), keys_.TakeCount());
    } else {
      CountPoll(keys_.TakeCount());
    }
  }
  if (copy_owed_ && schedule_.visible()) copy_owed_ = !platform_.HandOver(picture);
  int next_look = 1;
  if (!paced) {
    if (TakeCopy(platform_.Now()) && !platform_.HandOver(picture)) {
      copy_owed_ = true;
    }
    if (!copy_owed_) next_look = kCallsPerLook;
  } else {
    const PaceTime now = Look(picture, call, checkpoints);
    if (!copy_owed_) next_look = DrawsBeforeLook(now, checkpoints);
  }
  picture_handed_over_ = !picture.HasRowsToCopy();
  return next_look;
}

void PacedLoop::CountPoll(uint64_t keys_taken) {
  keys_at_poll_ = keys_taken;
  if (polls_after_wait_ > 0) --polls_after_wait_;
}

void PacedLoop::TimePoll(PaceTime now, uint64_t keys_taken) {
  if (last_poll_ >= PaceTime{0}) pass_ = now - last_poll_ - rested_since_poll_;
  last_poll_ = now;
  rested_since_poll_ = PaceTime{0};
  CountPoll(keys_taken);
}

PaceTime PacedLoop::NextCopy() const {
  const PaceTime published = schedule_.next_copy();
  return published > served_copy_ ? published : schedule_.After(served_copy_);
}

bool PacedLoop::TakeCopy(PaceTime now) {
  if (!schedule_.visible() || now < NextCopy()) return false;
  served_copy_ = now;
  ++copies_;
  return true;
}

PacedLoop::Decision PacedLoop::Decide(PaceTime now, Keys keys, ServiceCall call, bool still) {
  if (resting_) {
    rested_since_poll_ += now - rest_began_;
    resting_ = false;
    // A rest woken early (keys, the screen) says nothing of how late rests end.
    if (now >= rest_until_) lateness_ = NextLateness(lateness_, now - rest_until_);
  }
  if (call == ServiceCall::kWait) {
    // A wait's time is not the time of a pass. The first poll after it begins the first pass
    // after it, the second ends that pass.
    DrawNextPassAtOnce();
  }
  Decision decision;
  // The run-up ends at the copy: the game gives it at once, without waiting for the screen to
  // ask for it. The next copy is then the screen's next one, or one interval on should a window
  // lag.
  decision.deliver = TakeCopy(now);
  decision.pace = DecidePace({.now = now,
                              .next_copy = NextCopy(),
                              .run_up = RunUp(pass_, copies_) + lateness_,
                              .visible = schedule_.visible(),
                              .keys_to_handle = HandlingKeys(keys),
                              .closing = platform_.Closing(),
                              .in_wait = call == ServiceCall::kWait,
                              .still = still});
  if (!decision.pace.run) {
    resting_ = true;
    rest_began_ = now;
    rest_until_ = decision.pace.rest_until;
  }
  return decision;
}

void PacedLoop::AimCopy(PaceTime now, uint64_t checkpoints) {
  const PaceTime copy = NextCopy();
  if (copy == aimed_copy_ || !schedule_.visible() || now < RunUpBegins()) return;
  aimed_copy_ = copy;
  copy_at_ = checkpoints + std::max<uint64_t>(1, PartOf(pass_checkpoints_, copies_));
}

int PacedLoop::DrawsBeforeLook(PaceTime now, uint64_t checkpoints) const {
  const PaceTime pass = pass_;
  if (pass <= PaceTime{0} || pass_checkpoints_ == 0) return kCallsPerLook;
  // The calls that the last pass made in half of `time`, and no more than a pass's: a pass that
  // draws more slowly than the last one still makes them in time, and a stall delays a look by
  // a pass at most.
  const auto calls_in = [&](PaceTime time) -> uint64_t {
    if (time <= PaceTime{0}) return 0;
    return std::min(pass_checkpoints_, pass_checkpoints_ * static_cast<uint64_t>(time.count()) / 2 /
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
  if (aimed_copy_ != NextCopy() || copy_at_ <= checkpoints) return kCallsPerLook;
  // As the copy's time nears, the looks come at the count again, for the copy to go out in time.
  return static_cast<int>(std::min(copy_at_ - checkpoints,
                                   std::max(kCount, calls_in(std::min(aimed_copy_, until) - now))));
}

PaceTime PacedLoop::Look(Picture& picture, ServiceCall call, uint64_t checkpoints) {
  PaceTime now = platform_.Now();
  // A wait's checkpoints come between its rests in Idle.
  if (call == ServiceCall::kWait) PressRepeats(now);
  for (;;) {
    // The screen has had every change of a picture that stands still, and the passes to come
    // would draw it the same again.
    const bool still = !pass_changed_ && !picture.HasRowsToCopy();
    // The run-up has drawn its part of the pass: its copy goes out before its time. (A copy of
    // a key's pass goes out at its time: one given before the poll that ends the pass could show
    // it whole without counting as its copy.)
    const Keys keys{keys_.Size() > 0, keys_.TakeCount()};
    const bool handling_keys = HandlingKeys(keys);
    if (call != ServiceCall::kWait && !handling_keys && !copy_owed_ && picture.HasRowsToCopy() &&
        checkpoints >= copy_at_ && aimed_copy_ == NextCopy() && schedule_.visible() &&
        platform_.HandOver(picture)) {
      GiveEarly();
    }
    const Decision look = Decide(now, keys, call, still);
    // A copy that falls due before anything was drawn since the last one is owed: the game runs
    // on, and the copy goes out once something is drawn. A wait draws nothing and owes nothing,
    // and a picture that stands still owes nothing either.
    if (look.deliver && !still && !platform_.HandOver(picture) && call != ServiceCall::kWait) {
      copy_owed_ = true;
    }
    if (still) copy_owed_ = false;
    const bool owing = copy_owed_ && call != ServiceCall::kWait && schedule_.visible();
    // A repeat falling due first lets the key-ups waiting on this thread have their say: the key
    // may have gone up meanwhile.
    const bool repeat_due = call != ServiceCall::kWait && RepeatDue(now);
    if ((look.pace.run || owing) && !repeat_due) {
      if (call != ServiceCall::kWait && !handling_keys && pass_checkpoints_ > 0) {
        AimCopy(now, checkpoints);
      }
      return now;
    }
    rests_.fetch_add(1, std::memory_order_relaxed);
    Rest(repeat_due ? now : look.pace.rest_until);
    if (platform_.Closing()) throw ProgramEnd{0};
    now = platform_.Now();
    PressRepeats(now);
    // A picture that stood still for a whole rest is looked at once more: the game runs one more
    // pass, so that a pass that would change something after all is seen within a rest's time.
    if (still && !look.pace.run && now >= look.pace.rest_until) {
      pass_changed_ = true;
      return now;
    }
  }
}

void PacedLoop::Idle() {
  const PaceTime now = platform_.Now();
  // Once the wait's picture has gone out, no copy is due: only a key, a close or the screen's
  // return end the rest early.
  const bool copy_due = schedule_.visible() && !picture_handed_over_;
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
