// The hand-over of copies of the picture from the game thread to the window's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "hosting/pixel_conversion.h"
#include "machine/picture.h"

namespace korvela {

// The game gives a copy when its time comes: it converts the picture into the window's pixels in
// a buffer of its own, then swaps that buffer in as the freshest copy. The window swaps the
// freshest copy out into its own buffer. Three buffers change hands and none is copied, so the
// drawing path takes no lock: the game waits for the mutex only while the window swaps.
class CopyExchange {
 public:
  explicit CopyExchange(PixelOrder order);

  // Game thread.
  void Give(const Picture& picture);

  // Window thread: swaps the freshest copy into `pixels` (kPixelCount of them) if one came since
  // the last take; whether one did.
  bool TakeFresh(std::vector<uint32_t>& pixels);

 private:
  const PixelOrder order_;
  std::vector<uint32_t> spare_;  // the game thread's
  std::mutex mutex_;
  std::vector<uint32_t> freshest_;
  bool fresh_ = false;
};

}  // namespace korvela
