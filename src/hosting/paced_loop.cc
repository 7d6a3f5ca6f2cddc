// The paced loop: looks, copies, owed copies, rests, and the repeats of a host with one thread.
#include "hosting/paced_loop.h"

#include <algorithm>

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
    pass_changed_ = picture.changes() != changes_at_poll_;
    changes_at_poll_ = picture.changes();
    pass_checkpoints_ = checkpoints - checkpoints_at_poll_;
    checkpoints_at_poll_ = checkpoints;
    // The pass that ended is timed, and the keys whose pass it was are counted.
    if (paced) {
      pacer_.AtPoll(platform_.Now(), keys_.TakeCount());
    } else {
      pacer_.CountPoll(keys_.TakeCount());
    }
  }
  if (copy_owed_ && schedule_.visible()) copy_owed_ = !platform_.HandOver(picture);
  if (!paced) {
    if (pacer_.TakeCopy(platform_.Now(), schedule_) && !platform_.HandOver(picture)) {
      copy_owed_ = true;
    }
    return copy_owed_ ? 1 : 0;
  }
  const PaceTime now = Look(picture, call);
  return copy_owed_ ? 1 : DrawsBeforeLook(now);
}

int PacedLoop::DrawsBeforeLook(PaceTime now) const {
  const PaceTime pass = pacer_.pass();
  if (pass <= PaceTime{0} || pass_checkpoints_ == 0) return 0;
  PaceTime time_left = pacer_.RunUpBegins(schedule_) - now;
  if (repeats_ != nullptr && repeats_->repeating()) {
    time_left = std::min(time_left, PaceTime(std::chrono::milliseconds(repeats_->next_press())) - now);
  }
  if (time_left <= PaceTime{0}) return 0;
  // Half the time left, at the last pass's pace, and no more than a pass: a pass that draws more
  // slowly than the last one still ends its unseen calls before the run-up, and a stall delays a
  // copy by a pass at most.
  const uint64_t calls = std::min(
      pass_checkpoints_, pass_checkpoints_ * static_cast<uint64_t>(time_left.count()) / 2 /
                             static_cast<uint64_t>(pass.count()));
  return calls > static_cast<uint64_t>(Pacer::kCallsPerLook) ? static_cast<int>(calls) : 0;
}

PaceTime PacedLoop::Look(Picture& picture, ServiceCall call) {
  PaceTime now = platform_.Now();
  // A wait's checkpoints come between its rests in Idle.
  if (call == ServiceCall::kWait) PressRepeats(now);
  for (;;) {
    // The screen has had every change of a picture that stands still, and the passes to come
    // would draw it the same again.
    const bool still = !pass_changed_ && !picture.HasChangedRows();
    const Pacer::Look look = pacer_.At(now, schedule_, {keys_.Size() > 0, keys_.TakeCount()},
                                       platform_.Closing(), call, still);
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
    if ((look.decision.run || owing) && !repeat_due) return now;
    rests_.fetch_add(1, std::memory_order_relaxed);
    Rest(repeat_due ? now : look.decision.rest_until);
    if (platform_.Closing()) throw ProgramEnd{0};
    now = platform_.Now();
    PressRepeats(now);
    // A picture that stood still for a whole rest is looked at once more: the game runs one more
    // pass, so that a pass that would change something after all is seen within a rest's time.
    if (still && !look.decision.run && now >= look.decision.rest_until) {
      pass_changed_ = true;
      return now;
    }
  }
}

void PacedLoop::Idle() {
  const PaceTime now = platform_.Now();
  Rest(schedule_.visible() ? pacer_.NextCopy(schedule_) : now + kLongestRest);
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
