// The copies' hand-over with only the changed rows converted and uploaded: whatever order the
// game gives and the window takes them in, the window's buffer and a texture that takes only the
// rows it is told of show exactly the picture of the copy taken.
#include "hosting/copy_exchange.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hosting/shown_picture.h"

namespace korvela {
namespace {

std::vector<uint32_t> Converted(const Picture& picture) {
  std::vector<uint32_t> pixels(kPixelCount);
  ConvertPixels(picture.pixels(), pixels.data(), PixelOrder::kArgb8888);
  return pixels;
}

// The first row in which two whole pictures differ, or -1.
int FirstDifferingRow(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  for (int i = 0; i < kPixelCount; ++i) {
    if (a[i] != b[i]) return i / kScreenWidth;
  }
  return -1;
}

TEST(CopyExchangeTest, TheWindowAndItsTextureShowEveryCopyTakenWhole) {
  std::mt19937 random(18);
  Picture picture;
  ShownPicture shown;
  CopyExchange exchange(PixelOrder::kArgb8888);
  std::vector<uint32_t> window(kPixelCount, 0xFF000000);
  // The texture starts black, as the window's first present leaves it.
  std::vector<uint32_t> texture(kPixelCount, 0xFF000000);
  std::vector<uint32_t> last_given;
  int takes = 0;
  for (int step = 0; step < 400; ++step) {
    // A few boxes here and there, some of them over what is there already, and now and then a
    // row changed and put back, as a cell cleared and drawn again.
    for (int box = random() % 4; box > 0; --box) {
      const int x = random() % kScreenWidth;
      const int y = random() % kScreenHeight;
      picture.FilledBox(x, y, x + random() % 60, y + random() % 30, random() % 3);
    }
    if (random() % 5 == 0) {
      const int y = random() % kScreenHeight;
      const int before = picture.At(7, y);
      picture.Dot(7, y, before ^ 8);
      picture.Dot(7, y, before);
    }
    // The game gives a copy on most steps, the window takes one on some: copies it never takes
    // are passed over, and buffers come back to the game far behind.
    if (random() % 4 != 0) {
      const RowSet rows = shown.TakeChanges(picture);
      if (!rows.Empty()) {
        exchange.Give(picture, rows);
        last_given = Converted(picture);
      }
    }
    if (random() % 3 == 0) {
      RowSet rows;
      if (!exchange.TakeFresh(window, rows)) continue;
      ++takes;
      ASSERT_EQ(FirstDifferingRow(window, last_given), -1) << "step " << step;
      rows.ForEachRun([&](int first, int last) {
        std::copy(window.begin() + first * kScreenWidth, window.begin() + (last + 1) * kScreenWidth,
                  texture.begin() + first * kScreenWidth);
      });
      ASSERT_EQ(FirstDifferingRow(texture, last_given), -1) << "step " << step;
    }
  }
  EXPECT_GT(takes, 50);
}

TEST(CopyExchangeTest, OnlyTheRowsThatDifferFromTheLastCopyGoOut) {
  Picture picture;
  ShownPicture shown;
  EXPECT_EQ(shown.TakeChanges(picture), RowSet::All()) << "the first copy";
  picture.Dot(5, 40, 3);
  picture.Dot(5, 41, 3);
  picture.Dot(5, 41, 0);               // put back before the copy
  picture.FilledBox(0, 0, 639, 9, 0);  // black on black
  RowSet want;
  want.Add(40);
  EXPECT_EQ(shown.TakeChanges(picture), want);
  EXPECT_TRUE(shown.TakeChanges(picture).Empty()) << "nothing since";
}

}  // namespace
}  // namespace korvela
