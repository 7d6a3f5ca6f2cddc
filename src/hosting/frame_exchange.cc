// The picture handoff: the game thread copies on request, the window thread takes fresh frames.
#include "hosting/frame_exchange.h"

namespace korvela {

void FrameExchange::Deliver(Picture& picture, uint64_t keys_handled) {
  copy_wanted_.store(false, std::memory_order_relaxed);
  if (!picture.TakeChanged()) return;
  std::lock_guard lock(mutex_);
  frame_ = picture.pixels();
  keys_handled_ = keys_handled;
  fresh_ = true;
}

bool FrameExchange::TakeFresh(PixelArray& out, uint64_t& keys_handled) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  out = frame_;
  keys_handled = keys_handled_;
  fresh_ = false;
  return true;
}

}  // namespace korvela
