// The page's canvases: the copy's changed rows converted for the game's canvas, and the display
// canvas's rows that they reach, scaled and put on it a band at a time.
#include "platform/web/page_display.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "hosting/pixel_conversion.h"

// The page's side, in page.js: these only pass the call on to it.
// The game's canvas: whole rows from row `top` on, `bytes` bytes of its pixels at `rgba`.
EM_JS(void, korvela_page_present, (const uint8_t* rgba, int bytes, int top, double checkpoint),
      { Module.korvelaPage.present(HEAPU8.subarray(rgba, rgba + bytes), top, checkpoint); });
// The display canvas: `rows` rows of `width` pixels at `rgba`, from row `top` on.
EM_JS(void, korvela_page_display, (const uint8_t* rgba, int width, int rows, int top), {
  Module.korvelaPage.display(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * rows * 4), width,
                             top);
});
// The display canvas's size when the game starts: width << 16 | height.
EM_JS(int, korvela_page_display_size, (), { return Module.korvelaPage.displaySize(); });

namespace korvela {
namespace {

constexpr int kBandRows = 64;

}  // namespace

PageDisplay& PageDisplay::Get() {
  static PageDisplay display;
  return display;
}

PageDisplay::PageDisplay() : copy_(kPixelCount) {
  const int size = korvela_page_display_size();
  Resize(size >> 16, size & 0xFFFF);
}

void PageDisplay::Show(const Picture& picture, const RowSet& rows, double checkpoint) {
  rows.ForEachRun([&](int first, int last) {
    const int at = first * kScreenWidth;
    const int count = last - first + 1;
    ConvertPixels(picture.pixels().data() + at, count * kScreenWidth, copy_.data() + at,
                  PixelOrder::kRgbaBytes);
    korvela_page_present(reinterpret_cast<const uint8_t*>(copy_.data() + at),
                         count * kScreenWidth * static_cast<int>(sizeof copy_[0]), first,
                         checkpoint);
  });
  scaler_.ForEachBand(rows, [&](int first, int last) { PutRows(first, last); });
}

void PageDisplay::Resize(int width, int height) {
  scaler_.SetSize(width, height);
  band_.resize(static_cast<size_t>(scaler_.width()) * kBandRows);
  PutRows(0, scaler_.height() - 1);
}

void PageDisplay::PutRows(int first, int last) {
  const int width = scaler_.width();
  for (int top = first; top <= last; top += kBandRows) {
    const int bottom = std::min(top + kBandRows - 1, last);
    scaler_.ScaleRows(copy_.data(), top, bottom, band_.data(), width);
    korvela_page_display(reinterpret_cast<const uint8_t*>(band_.data()), width, bottom - top + 1,
                         top);
  }
}

}  // namespace korvela

// The page's layout calls this when the display canvas takes a new size, while the game yields
// or after it has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void korvela_display_size(int width, int height) {
  korvela::PageDisplay::Get().Resize(width, height);
}
