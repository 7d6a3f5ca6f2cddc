// The scaler against sharp scaling done the plain way, in two passes, at sizes of every kind:
// whole multiples, sizes between them, odd sizes and sizes below 1 x; and a band's update
// against the whole picture scaled again.
#include "hosting/picture_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace korvela {
namespace {

// A picture of random words: every pixel differs from its neighbours in all four bytes, so every
// block's edge blends and every byte lane is seen.
std::vector<uint32_t> RandomPicture(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> picture(kPixelCount);
  for (uint32_t& pixel : picture) pixel = static_cast<uint32_t>(random());
  return picture;
}

int Byte(uint32_t pixel, int byte) { return static_cast<int>(pixel >> (8 * byte) & 0xFF); }

// Sharp scaling as defined, with nothing worked out ahead: the picture grown by the smallest
// whole multiple that reaches the target both ways, each pixel a block, then each target pixel's
// centre sampled with linear filtering between the grown picture's sample centres. Each byte
// exactly, unrounded.
std::vector<double> TwoPass(const std::vector<uint32_t>& picture, int width, int height) {
  int k = 1;
  while (k * kScreenWidth < width || k * kScreenHeight < height) ++k;
  const int grown_width = k * kScreenWidth;
  const int grown_height = k * kScreenHeight;
  std::vector<uint32_t> grown(static_cast<size_t>(grown_width) * grown_height);
  for (int y = 0; y < grown_height; ++y) {
    for (int x = 0; x < grown_width; ++x) {
      grown[static_cast<size_t>(y) * grown_width + x] = picture[(y / k) * kScreenWidth + x / k];
    }
  }
  // Sample `at` (a centre in grown pixels) falls between samples `low` and `low` + 1.
  const auto between = [](double at, int size, int& low, int& high, double& weight) {
    const double u = at - 0.5;
    const double base = std::floor(u);
    weight = u - base;
    low = std::clamp(static_cast<int>(base), 0, size - 1);
    high = std::clamp(static_cast<int>(base) + 1, 0, size - 1);
  };
  std::vector<double> out(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    int top = 0, bottom = 0;
    double wy = 0;
    between((y + 0.5) * grown_height / height, grown_height, top, bottom, wy);
    for (int x = 0; x < width; ++x) {
      int left = 0, right = 0;
      double wx = 0;
      between((x + 0.5) * grown_width / width, grown_width, left, right, wx);
      const auto at = [&](int gx, int gy) {
        return grown[static_cast<size_t>(gy) * grown_width + gx];
      };
      for (int byte = 0; byte < 4; ++byte) {
        const double upper = Byte(at(left, top), byte) * (1 - wx) + Byte(at(right, top), byte) * wx;
        const double lower =
            Byte(at(left, bottom), byte) * (1 - wx) + Byte(at(right, bottom), byte) * wx;
        out[(static_cast<size_t>(y) * width + x) * 4 + byte] = upper * (1 - wy) + lower * wy;
      }
    }
  }
  return out;
}

std::vector<uint32_t> ScaleWhole(PictureScaler& scaler, const std::vector<uint32_t>& picture) {
  std::vector<uint32_t> target(static_cast<size_t>(scaler.width()) * scaler.height());
  scaler.ScaleRows(picture.data(), 0, scaler.height() - 1, target.data(), scaler.width());
  return target;
}

struct Size {
  int width;
  int height;
};

TEST(PictureScalerTest, MatchesTheTwoPassRenderingAtEverySize) {
  const std::vector<uint32_t> picture = RandomPicture(34);
  const Size sizes[] = {
      // Whole multiples.
      {640, 480},
      {1280, 960},
      {1920, 1440},
      // Between them: the laptop's, the page's at 1280 x 800, the 1080 screen's.
      {1024, 768},
      {1066, 800},
      {1440, 1080},
      // Odd sizes just past a multiple, and one whose sides need different multiples.
      {641, 481},
      {1367, 769},
      {1300, 500},
      // Below 1 x: plain linear shrinking, down to a single pixel.
      {639, 479},
      {320, 240},
      {333, 250},
      {100, 75},
      {1, 1},
  };
  for (const Size size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    PictureScaler scaler;
    scaler.SetSize(size.width, size.height);
    const std::vector<uint32_t> got = ScaleWhole(scaler, picture);
    const std::vector<double> want = TwoPass(picture, size.width, size.height);
    double worst = 0;
    double total = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      const double off = std::fabs(Byte(got[i / 4], static_cast<int>(i % 4)) - want[i]);
      worst = std::max(worst, off);
      total += off;
    }
    // Rounded to whole bytes along the row and again down the column: each byte within one and
    // a half of the exact blend, and within a half on average, even where every target pixel
    // blends four random ones. (A single pixel says little of the mean.)
    EXPECT_LE(worst, 1.5);
    if (want.size() >= 400) EXPECT_LE(total / static_cast<double>(want.size()), 0.55);
  }
}

TEST(PictureScalerTest, AWholeMultipleIsExactlyNearestNeighbour) {
  const std::vector<uint32_t> picture = RandomPicture(1);
  for (const int k : {1, 2, 3, 5}) {
    SCOPED_TRACE(testing::Message() << k << " x");
    PictureScaler scaler;
    scaler.SetSize(k * kScreenWidth, k * kScreenHeight);
    const std::vector<uint32_t> got = ScaleWhole(scaler, picture);
    int wrong = 0;
    for (int y = 0; y < k * kScreenHeight; ++y) {
      for (int x = 0; x < k * kScreenWidth; ++x) {
        wrong += got[static_cast<size_t>(y) * k * kScreenWidth + x] !=
                 picture[(y / k) * kScreenWidth + x / k];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PictureScalerTest, ABandsUpdateEqualsTheWholeScaledAgain) {
  const std::vector<uint32_t> before = RandomPicture(7);
  // A readout's text row, one row alone, and the first and last rows.
  RowSet changed;
  changed.Add(32, 47);
  changed.Add(200);
  changed.Add(0);
  changed.Add(479);
  std::vector<uint32_t> after = before;
  std::mt19937 random(8);
  changed.ForEachRun([&](int first, int last) {
    for (int i = first * kScreenWidth; i < (last + 1) * kScreenWidth; ++i) {
      after[i] = static_cast<uint32_t>(random());
    }
  });
  for (const Size size : {Size{1440, 1080}, Size{1066, 800}, Size{1280, 960}, Size{641, 481},
                          Size{320, 240}, Size{100, 75}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    PictureScaler scaler;
    scaler.SetSize(size.width, size.height);
    std::vector<uint32_t> target = ScaleWhole(scaler, before);
    int rows_written = 0;
    scaler.ForEachBand(changed, [&](int first, int last) {
      scaler.ScaleRows(after.data(), first, last, target.data() + first * size.width, size.width);
      rows_written += last - first + 1;
    });
    EXPECT_EQ(target, ScaleWhole(scaler, after));
    // No more than the changed rows' share of the target, and the rows each side that blend.
    const double share = 19.0 * size.height / kScreenHeight;
    EXPECT_LE(rows_written, std::ceil(share) + 4 * 2);
  }
}

TEST(PictureScalerTest, BandsReachNothingForNoRowAndEverythingForAll) {
  PictureScaler scaler;
  scaler.SetSize(1440, 1080);
  int bands = 0;
  scaler.ForEachBand(RowSet(), [&](int, int) { ++bands; });
  EXPECT_EQ(bands, 0);
  std::vector<std::pair<int, int>> all;
  scaler.ForEachBand(RowSet::All(), [&](int first, int last) { all.emplace_back(first, last); });
  EXPECT_EQ(all, (std::vector<std::pair<int, int>>{{0, 1079}}));
}

}  // namespace
}  // namespace korvela
