// The real ports' host: its keys and its paced loop, and what a port learns of each look.
#include "hosting/paced_host.h"

#include <utility>

namespace korvela {

PacedHost::PacedHost(Pacing pacing, CopySchedule::Timing timing, Trace trace, Wakeup* wake,
                     PacedLoop::Platform& platform)
    : Host(kCallsPerLook),
      trace_(std::move(trace)),
      input_(keys_, trace_, wake),
      schedule_(timing),
      loop_(platform, pacing, schedule_, keys_, wake == nullptr ? &input_ : nullptr) {}

int PacedHost::Look(Picture& picture, ServiceCall call) {
  looked_at_ = &picture;
  const uint64_t finished = loop_.keys_finished();
  in_look_ = true;
  const int next_look = loop_.Look(picture, call, checkpoints());
  in_look_ = false;
  if (loop_.keys_finished() != finished && keys_.Size() == 0) KeyPassDrawn();
  return next_look;
}

}  // namespace korvela
