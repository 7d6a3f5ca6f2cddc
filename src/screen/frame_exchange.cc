// The picture handoff: the game thread copies on request, the window thread takes fresh frames.
#include "screen/frame_exchange.h"

namespace korvela {

void FrameExchange::Deliver(Picture& picture) {
  copy_wanted_.store(false, std::memory_order_relaxed);
  if (!picture.TakeChanged()) return;
  std::lock_guard lock(mutex_);
  frame_ = picture.pixels();
  fresh_ = true;
}

bool FrameExchange::TakeFresh(PixelArray& out) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  out = frame_;
  fresh_ = false;
  return true;
}

}  // namespace korvela
