// The handoff of the picture from the game thread to the window thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "machine/picture.h"

namespace korvela {

// The window asks for a copy about every 33 ms; the game thread answers at its next service
// call (a paced game also gives one by itself when its time comes), so the drawing path takes no
// lock and the game never waits for a frame.
class FrameExchange {
 public:
  // Window thread.
  void RequestCopy() { copy_wanted_.store(true, std::memory_order_relaxed); }
  // Copies the latest delivered frame into `out` if one came since the last take, with the
  // number of keys whose pass had ended when it was copied.
  bool TakeFresh(PixelArray& out, uint64_t& keys_handled);

  // Game thread.
  bool CopyWanted() const { return copy_wanted_.load(std::memory_order_relaxed); }
  // Copies the picture if it changed since the last delivery, and clears the request.
  void Deliver(Picture& picture, uint64_t keys_handled);

 private:
  std::atomic<bool> copy_wanted_{false};
  std::mutex mutex_;
  PixelArray frame_{};
  uint64_t keys_handled_ = 0;
  bool fresh_ = false;
};

}  // namespace korvela
