// The paced host's rule: run or rest, the grid of a page's copies, the run-ups and the lateness
// of rests.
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

PaceTime RunUp(PaceTime pass, uint32_t copy_number) {
  const PaceTime counted = std::clamp(pass, PaceTime{0}, kLongestPassCounted);
  return kLeastRunUp + PaceTime(static_cast<int64_t>(
                           PartOf(static_cast<uint64_t>(counted.count()), copy_number)));
}

PaceTime NextLateness(PaceTime lateness, PaceTime late) {
  late = std::min(late, kLatestRestCounted);
  return late >= lateness ? late : lateness - (lateness - late) / 8;
}

}  // namespace korvela
