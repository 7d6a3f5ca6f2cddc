// The paced host's rule and the game thread's side of it: looks at the clock, the copies the game
// gives by itself, the run-ups and the time of a pass.
#include "hosting/pacing.h"

#include <algorithm>

namespace korvela {

PaceTime PaceNow() {
  return std::chrono::duration_cast<PaceTime>(std::chrono::steady_clock::now().time_since_epoch());
}

PaceDecision DecidePace(const PaceInputs& in) {
  // A close must reach the checkpoint that ends the program; a wait and the error report rest
  // by themselves; keys are taken as fast as ever, one per pass, and their passes drawn.
  if (in.closing || in.in_wait || in.keys_to_handle) return {true, PaceTime{0}};
  // Nothing drawn now could reach the player, or nothing would change: only keys, a close or the
  // screen's return wake it.
  if (!in.visible || in.still) return {false, in.now + kLongestRest};
  const PaceTime run_up_begins = in.next_copy - in.run_up;
  if (in.now >= run_up_begins) return {true, PaceTime{0}};
  return {false, std::min(run_up_begins, in.now + kLongestRest)};
}

PaceTime CopySchedule::After(PaceTime given) const {
  if (timing_ == Timing::kByTheWindow) return given + kCopyInterval;
  const PaceTime first = next_copy();
  if (given < first) return first;
  return first + ((given - first) / kCopyInterval + 1) * kCopyInterval;
}

PaceTime Pacer::RunUp(PaceTime pass, uint32_t copy_number) {
  const PaceTime counted = std::clamp(pass, PaceTime{0}, kLongestPassCounted);
  return kLeastRunUp +
         PaceTime(static_cast<int64_t>(PartOf(static_cast<uint64_t>(counted.count()), copy_number)));
}

void Pacer::AtPoll(PaceTime now, uint64_t keys_taken) {
  if (last_poll_ >= PaceTime{0}) pass_ = now - last_poll_ - rested_since_poll_;
  last_poll_ = now;
  rested_since_poll_ = PaceTime{0};
  CountPoll(keys_taken);
}

PaceTime Pacer::NextCopy(const CopySchedule& schedule) const {
  const PaceTime published = schedule.next_copy();
  return published > served_copy_ ? published : schedule.After(served_copy_);
}

bool Pacer::TakeCopy(PaceTime now, const CopySchedule& schedule) {
  if (!schedule.visible() || now < NextCopy(schedule)) return false;
  served_copy_ = now;
  ++copies_;
  return true;
}

Pacer::Look Pacer::At(PaceTime now, const CopySchedule& schedule, Keys keys, bool closing,
                      ServiceCall call, bool still) {
  if (resting_) {
    rested_since_poll_ += now - rest_began_;
    resting_ = false;
    // A rest woken early (keys, the screen) says nothing of how late rests end.
    if (now >= rest_until_) {
      const PaceTime late = std::min(now - rest_until_, kLatestRestCounted);
      lateness_ = late >= lateness_ ? late : lateness_ - (lateness_ - late) / 8;
    }
  }
  if (call == ServiceCall::kWait) {
    // A wait's time is not the time of a pass. The first poll after it begins the first pass
    // after it, the second ends that pass.
    DrawNextPassAtOnce();
  }

  Look look;
  // The run-up ends at the copy: the game gives it at once, without waiting for the screen to
  // ask for it. The next copy is then the screen's next one, or one interval on should a window
  // lag.
  look.deliver = TakeCopy(now, schedule);
  look.decision = DecidePace(
      {.now = now,
       .next_copy = NextCopy(schedule),
       .run_up = RunUp(pass_, copies_) + lateness_,
       .visible = schedule.visible(),
       .keys_to_handle = HandlingKeys(keys),
       .closing = closing,
       .in_wait = call == ServiceCall::kWait,
       .still = still});
  if (!look.decision.run) {
    resting_ = true;
    rest_began_ = now;
    rest_until_ = look.decision.rest_until;
  }
  return look;
}

}  // namespace korvela
