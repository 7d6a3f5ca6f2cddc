// The picture's rectangle in rooms of every kind: whole multiples, the sharp path, bars, and
// rooms smaller than the picture.
#include "hosting/picture_fit.h"

#include <gtest/gtest.h>

namespace korvela {
namespace {

struct FitCase {
  int room_width;
  int room_height;
  Scaling scaling;
  PictureFit want;
};

TEST(PictureFitTest, EveryRoomHoldsTheWholePictureAt4By3) {
  constexpr Scaling kSharp = Scaling::kSharp;
  constexpr Scaling kInteger = Scaling::kInteger;
  const FitCase cases[] = {
      // A whole multiple that fills the room is the same in both modes.
      {640, 480, kSharp, {0, 0, 640, 480, FitPath::kWhole, 1}},
      {1280, 960, kSharp, {0, 0, 1280, 960, FitPath::kWhole, 2}},
      {1280, 960, kInteger, {0, 0, 1280, 960, FitPath::kWhole, 2}},
      // 2560 x 1440 is 16:9: three times the picture fills its height, with bars of 320.
      {2560, 1440, kSharp, {320, 0, 1920, 1440, FitPath::kWhole, 3}},
      // The laptop: 768 of height is 1.6 x, grown from 2 x; the integer mode keeps 1 x.
      {1366, 768, kSharp, {171, 0, 1024, 768, FitPath::kSharp, 2}},
      {1366, 768, kInteger, {363, 144, 640, 480, FitPath::kWhole, 1}},
      // 1080 is 2.25 x, grown from 3 x; integer: 2 x with bars all round.
      {1920, 1080, kSharp, {240, 0, 1440, 1080, FitPath::kSharp, 3}},
      {1920, 1080, kInteger, {320, 60, 1280, 960, FitPath::kWhole, 2}},
      // 1280 x 800: 1066 x 800 (4:3 rounded down to whole pixels), grown from 2 x.
      {1280, 800, kSharp, {107, 0, 1066, 800, FitPath::kSharp, 2}},
      // 933 x 700 needs the intermediate of 2 x in both directions.
      {1000, 700, kSharp, {33, 0, 933, 700, FitPath::kSharp, 2}},
      // A room taller than 4:3 has its bars above and below.
      {640, 2000, kSharp, {0, 760, 640, 480, FitPath::kWhole, 1}},
      {1000, 2000, kSharp, {0, 625, 1000, 750, FitPath::kSharp, 2}},
      // Smaller than the picture either way: all of it, shrunk, whatever the mode.
      {700, 100, kSharp, {283, 0, 133, 100, FitPath::kShrink, 1}},
      {700, 100, kInteger, {283, 0, 133, 100, FitPath::kShrink, 1}},
      {639, 480, kInteger, {0, 0, 639, 479, FitPath::kShrink, 1}},
      {320, 240, kSharp, {0, 0, 320, 240, FitPath::kShrink, 1}},
      {1, 1, kSharp, {0, 0, 1, 1, FitPath::kShrink, 1}},
  };
  for (const FitCase& c : cases) {
    const PictureFit fit = FitPicture(c.room_width, c.room_height, c.scaling);
    SCOPED_TRACE(testing::Message() << c.room_width << " x " << c.room_height
                                    << (c.scaling == kSharp ? " sharp" : " integer"));
    EXPECT_EQ(fit.x, c.want.x);
    EXPECT_EQ(fit.y, c.want.y);
    EXPECT_EQ(fit.width, c.want.width);
    EXPECT_EQ(fit.height, c.want.height);
    EXPECT_EQ(fit.path, c.want.path);
    EXPECT_EQ(fit.multiple, c.want.multiple);
  }
}

}  // namespace
}  // namespace korvela
