// The sums of the change record's blocks, for the artwork's memo.
#include "machine/picture_changes.h"

namespace korvela {

uint64_t PictureChanges::AreaChanges(int x1, int y1, int x2, int y2) const {
  uint64_t sum = 0;
  for (int by = BlockOf(y1); by <= BlockOf(y2); ++by) {
    for (int bx = BlockOf(x1); bx <= BlockOf(x2); ++bx)
      sum += block_changes_[by * kBlockColumns + bx];
  }
  return sum;
}

}  // namespace korvela
