// Where the 640 x 480 picture stands in a window or screen of any size, and how it gets there.
#pragma once

namespace korvela {

// How the picture grows to fill its room.
enum class Scaling {
  // As large as the room's 4:3 allows: grown by a whole multiple with every pixel a square
  // block, then brought to the room's size with linear filtering, so that only the device pixel
  // at a block's edge blends two picture pixels.
  kSharp,
  // By the largest whole multiple that fits, with black bars around it.
  kInteger,
};

// The way the picture reaches its rectangle.
enum class FitPath {
  // A whole multiple: every picture pixel is `multiple` x `multiple` device pixels, copied
  // straight with nearest-neighbour sampling.
  kWhole,
  // Grown by `multiple` with nearest-neighbour sampling into an intermediate picture of
  // `multiple` x 640 by `multiple` x 480, which is then shrunk to the rectangle with linear
  // filtering.
  kSharp,
  // The room is smaller than the picture: it is shrunk whole with linear filtering, never cut.
  kShrink,
};

struct PictureFit {
  // The picture's rectangle in the room, in device pixels; the rest of the room is black.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  FitPath path = FitPath::kWhole;
  // The whole multiple of kWhole and kSharp; 1 for kShrink.
  int multiple = 1;
};

// The picture's place in a room of `width` x `height` device pixels (both at least 1).
PictureFit FitPicture(int width, int height, Scaling scaling);

}  // namespace korvela
