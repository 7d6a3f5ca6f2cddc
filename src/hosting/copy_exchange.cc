// The copies' hand-over: converted by the game thread, swapped between the threads, with the rows
// each buffer lacks.
#include "hosting/copy_exchange.h"

#include <utility>

namespace korvela {

CopyExchange::CopyExchange(PixelOrder order)
    : order_(order), spare_(kPixelCount), freshest_(kPixelCount) {}

void CopyExchange::Give(const Picture& picture, const RowSet& rows) {
  spare_lacks_ |= rows;
  spare_lacks_.ForEachRun([&](int first, int last) {
    const int at = first * kScreenWidth;
    ConvertPixels(picture.pixels().data() + at, (last - first + 1) * kScreenWidth,
                  spare_.data() + at, order_);
  });
  std::lock_guard lock(mutex_);
  // The copy's rows are new to the other two buffers.
  freshest_lacks_ |= rows;
  taken_lacks_ |= rows;
  untaken_ |= rows;
  std::swap(spare_, freshest_);
  spare_lacks_ = std::exchange(freshest_lacks_, RowSet());
  fresh_ = true;
}

bool CopyExchange::TakeFresh(std::vector<uint32_t>& pixels, RowSet& rows) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  std::swap(pixels, freshest_);
  std::swap(taken_lacks_, freshest_lacks_);
  rows = std::exchange(untaken_, RowSet());
  fresh_ = false;
  return true;
}

}  // namespace korvela
