// The handoff of the picture from the game thread to the window thread.
#pragma once

#include <atomic>
#include <mutex>

#include "screen/picture.h"

namespace korvela {

// The window asks for a copy about every 33 ms; the game thread answers at its next service
// call, so the drawing path takes no lock and the game never waits for a frame.
class FrameExchange {
 public:
  // Window thread.
  void RequestCopy() { copy_wanted_.store(true, std::memory_order_relaxed); }
  // Copies the latest delivered frame into `out` if one came since the last take.
  bool TakeFresh(PixelArray& out);

  // Game thread.
  bool CopyWanted() const { return copy_wanted_.load(std::memory_order_relaxed); }
  // Copies the picture if it changed since the last delivery, and clears the request.
  void Deliver(Picture& picture);

 private:
  std::atomic<bool> copy_wanted_{false};
  std::mutex mutex_;
  PixelArray frame_{};
  bool fresh_ = false;
};

}  // namespace korvela
