// The copies' hand-over: converted by the game thread, swapped between the threads.
#include "hosting/copy_exchange.h"

#include <utility>

namespace korvela {

CopyExchange::CopyExchange(PixelOrder order)
    : order_(order), spare_(kPixelCount), freshest_(kPixelCount) {}

void CopyExchange::Give(const Picture& picture) {
  ConvertPixels(picture.pixels(), spare_.data(), order_);
  std::lock_guard lock(mutex_);
  std::swap(spare_, freshest_);
  fresh_ = true;
}

bool CopyExchange::TakeFresh(std::vector<uint32_t>& pixels) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  std::swap(pixels, freshest_);
  fresh_ = false;
  return true;
}

}  // namespace korvela
