// The picture as the last copy handed over shows it, to tell which rows a new copy changes.
#pragma once

#include "machine/picture.h"

namespace korvela {

// The picture marks the rows its drawing changed, but a pass may change a row and put it back
// before the next copy (a cell cleared and drawn again): only rows that differ from the last copy
// need converting and uploading.
class ShownPicture {
 public:
  ShownPicture();

  // The rows in which the picture now differs from the last copy, among those it changed since
  // the last take; the picture as it is becomes the last copy. None when nothing changed. The
  // first copy changes every row.
  RowSet TakeChanges(Picture& picture);

 private:
  PixelArray shown_;
};

}  // namespace korvela
