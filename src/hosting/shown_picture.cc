// Telling the rows a copy changes: the rows the picture marked, compared with the last copy.
#include "hosting/shown_picture.h"

#include <cstring>

namespace korvela {

// No palette index is 0xFF, so before the first copy every row differs.
ShownPicture::ShownPicture() { shown_.fill(0xFF); }

RowSet ShownPicture::TakeChanges(Picture& picture) {
  RowSet differing;
  // Asked at many checkpoints while a copy is owed: most often nothing changed.
  if (!picture.changes().HasRowsToCopy()) return differing;
  picture.changes().TakeRowsToCopy().ForEachRun([&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      const uint8_t* row = picture.pixels().data() + y * kScreenWidth;
      uint8_t* shown = shown_.data() + y * kScreenWidth;
      if (std::memcmp(row, shown, kScreenWidth) == 0) continue;
      std::memcpy(shown, row, kScreenWidth);
      differing.Add(y);
    }
  });
  return differing;
}

}  // namespace korvela
