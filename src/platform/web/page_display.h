// What the page shows of the game: the copy's pixels on the game's own canvas, and the same
// copy brought to the display canvas's size in device pixels by the picture's scaler.
#pragma once

#include <cstdint>
#include <vector>

#include "hosting/picture_scaler.h"
#include "machine/picture.h"

namespace korvela {

// The page's two canvases. The game's canvas holds the picture at 640 x 480, as the page's checks
// read it; the display canvas, the one the player sees, is exactly as large as its box in device
// pixels, so that no browser scales it, and our scaler writes its pixels. Both take only the rows
// that a copy changes. It outlives the game, so that the picture of the end still follows the
// page's size.
class PageDisplay {
 public:
  // The one display of the page.
  static PageDisplay& Get();

  // The rows `rows` of `picture` changed: they go to both canvases. `checkpoint` is the game's
  // at this copy.
  void Show(const Picture& picture, const RowSet& rows, double checkpoint);
  // The display canvas is now `width` x `height` device pixels and blank: it takes the whole
  // picture again at that size.
  void Resize(int width, int height);

 private:
  PageDisplay();
  // Puts the display's rows `first` to `last` on its canvas, a few at a time.
  void PutRows(int first, int last);

  // The copy on the game's canvas, in the canvas's pixels.
  std::vector<uint32_t> copy_;
  PictureScaler scaler_;
  // The rows of the display put at once: a copy's changed rows mostly fit in one band.
  std::vector<uint32_t> band_;
};

}  // namespace korvela
