// The picture's rectangle in its room and the way it is scaled into it.
#include "hosting/picture_fit.h"

#include <algorithm>

#include "machine/picture.h"

namespace korvela {
namespace {

// The largest 4:3 rectangle the room holds, centred, halves of a pixel to the left and top.
PictureFit Fill(int width, int height) {
  PictureFit fit;
  if (static_cast<long long>(width) * kScreenHeight >=
      static_cast<long long>(height) * kScreenWidth) {
    fit.height = height;
    fit.width = static_cast<int>(static_cast<long long>(height) * kScreenWidth / kScreenHeight);
  } else {
    fit.width = width;
    fit.height = static_cast<int>(static_cast<long long>(width) * kScreenHeight / kScreenWidth);
  }
  fit.width = std::max(fit.width, 1);
  fit.height = std::max(fit.height, 1);
  fit.x = (width - fit.width) / 2;
  fit.y = (height - fit.height) / 2;
  return fit;
}

}  // namespace

PictureFit FitPicture(int width, int height, Scaling scaling) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int whole = std::min(width / kScreenWidth, height / kScreenHeight);
  // Too small for the picture at 1 x, in either mode: all of it is shown, smaller.
  if (whole < 1) {
    PictureFit fit = Fill(width, height);
    fit.path = FitPath::kShrink;
    return fit;
  }
  PictureFit fit;
  if (scaling == Scaling::kSharp) {
    fit = Fill(width, height);
  } else {
    fit.width = whole * kScreenWidth;
    fit.height = whole * kScreenHeight;
    fit.x = (width - fit.width) / 2;
    fit.y = (height - fit.height) / 2;
  }
  if (fit.width % kScreenWidth == 0 && fit.width / kScreenWidth * kScreenHeight == fit.height) {
    fit.path = FitPath::kWhole;
    fit.multiple = fit.width / kScreenWidth;
    return fit;
  }
  // The smallest whole multiple at which the intermediate picture reaches the rectangle both ways.
  fit.path = FitPath::kSharp;
  fit.multiple = std::max((fit.width + kScreenWidth - 1) / kScreenWidth,
                          (fit.height + kScreenHeight - 1) / kScreenHeight);
  return fit;
}

}  // namespace korvela
