// The real ports' host: its keys and paced loop, and the one hand-over of their copies.
#include "hosting/paced_host.h"

#include <utility>

namespace korvela {

PacedHost::PacedHost(Pacing pacing, CopySchedule::Timing timing, Trace trace, Wakeup* wake)
    : Host(kCallsPerLook),
      trace_(std::move(trace)),
      input_(keys_, trace_, wake),
      schedule_(timing),
      loop_(*this, pacing, schedule_, keys_, wake == nullptr ? &input_ : nullptr) {}

bool PacedHost::HandOver(Picture& picture) {
  const RowSet rows = shown_.TakeChanges(picture);
  if (rows.Empty()) return false;
  Show(picture, rows);
  return true;
}

}  // namespace korvela
