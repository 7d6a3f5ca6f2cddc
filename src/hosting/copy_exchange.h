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
//
// A copy converts only the rows that changed. Each buffer keeps the rows it lacks: those changed
// by the copies given since it was last the freshest, which another buffer took. A buffer that
// comes back to the game is brought up to date in those rows too.
class CopyExchange {
 public:
  explicit CopyExchange(PixelOrder order);

  // Game thread: gives the picture as a copy; `rows` are the rows in which it differs from the
  // last copy given (all of them for the first).
  void Give(const Picture& picture, const RowSet& rows);

  // Window thread: swaps the freshest copy into `pixels` (kPixelCount of them) if one came since
  // the last take; whether one did. `rows` are then the rows in which it differs from the copy
  // taken last, which are all a texture holding that copy needs.
  bool TakeFresh(std::vector<uint32_t>& pixels, RowSet& rows);

 private:
  const PixelOrder order_;
  std::vector<uint32_t> spare_;  // the game thread's
  RowSet spare_lacks_ = RowSet::All();
  std::mutex mutex_;
  std::vector<uint32_t> freshest_;
  RowSet freshest_lacks_ = RowSet::All();
  // What the window's own buffer lacks, which it swaps in at its next take.
  RowSet taken_lacks_ = RowSet::All();
  // The rows given since the window's last take.
  RowSet untaken_;
  bool fresh_ = false;
};

}  // namespace korvela
