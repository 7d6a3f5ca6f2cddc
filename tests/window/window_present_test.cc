// The picture's way into the window under SDL's offscreen driver and software renderer: the
// scaler's picture copied to its rectangle pixel for pixel, black around it, whole multiples
// exact, the blocks of other sizes exact and their edges blended, only the rows asked for taken
// into the texture until it is made again, and a room smaller than the picture showing all of
// it, blended.
#include "platform/sdl/window_present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvela {
namespace {

// Neighbouring pixels differ in every channel: a colour per column and row, in a few steps.
uint32_t PictureColour(int x, int y) {
  const uint32_t red = (x % 4) * 80;
  const uint32_t green = (y % 3) * 120;
  const uint32_t blue = ((x + y) % 2) * 250;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

class WindowPresentTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("Untitled", 0, 0, 1024, 768, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) picture_[y * kScreenWidth + x] = PictureColour(x, y);
    }
  }
  void TearDown() override {
    present_.Detach();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Paints rows `first` to `last` of the picture in one colour.
  void Paint(int first, int last, uint32_t colour) {
    std::fill(&picture_[first * kScreenWidth], &picture_[(last + 1) * kScreenWidth], colour);
  }
  void Show(const RowSet& rows) { present_.Show(picture_.data(), rows); }
  void Resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    // The software renderer takes the new size from the window's event.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  std::vector<uint32_t> Shown(int& width, int& height) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   width * 4),
              0)
        << SDL_GetError();
    return pixels;
  }
  static int Channel(uint32_t colour, int c) { return colour >> (8 * c) & 0xFF; }

  // Inside `rect` every device pixel wholly inside a picture pixel's block shows `picture`'s
  // pixel exactly, and every other one lies between the picture pixels its span touches;
  // outside it the window is black. Counts the pixels that break either rule.
  int Misplaced(const std::vector<uint32_t>& picture, const PictureFit& rect) {
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> shown = Shown(width, height);
    int wrong = 0;
    const auto span = [](int device, int size, int pixels, int& low, int& high) {
      low = std::clamp(device * pixels / size, 0, pixels - 1);
      high = std::clamp(((device + 1) * pixels + size - 1) / size - 1, 0, pixels - 1);
    };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t got = shown[static_cast<size_t>(y) * width + x];
        const int dx = x - rect.x;
        const int dy = y - rect.y;
        if (dx < 0 || dy < 0 || dx >= rect.width || dy >= rect.height) {
          wrong += (got & 0xFFFFFF) != 0;
          continue;
        }
        int x0, x1, y0, y1;
        span(dx, rect.width, kScreenWidth, x0, x1);
        span(dy, rect.height, kScreenHeight, y0, y1);
        if (x0 == x1 && y0 == y1) {
          wrong += (got & 0xFFFFFF) != (picture[y0 * kScreenWidth + x0] & 0xFFFFFF);
          continue;
        }
        for (int c = 0; c < 3; ++c) {
          int lowest = 255;
          int highest = 0;
          for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
              lowest = std::min(lowest, Channel(picture[py * kScreenWidth + px], c));
              highest = std::max(highest, Channel(picture[py * kScreenWidth + px], c));
            }
          }
          if (Channel(got, c) < lowest || Channel(got, c) > highest) {
            ++wrong;
            break;
          }
        }
      }
    }
    return wrong;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<uint32_t> picture_ = std::vector<uint32_t>(kPixelCount);
  Trace trace_;
  WindowPresent present_{trace_};
};

TEST_F(WindowPresentTest, EveryRoomShowsTheScalersPictureAsItIs) {
  present_.Attach(renderer_, Scaling::kSharp);
  // 1024 x 768 from 2 x; 1280 x 960 a whole 2 x; 1000 x 700 between bars.
  const PictureFit rooms[] = {{0, 0, 1024, 768, FitPath::kSharp, 2},
                              {0, 0, 1280, 960, FitPath::kWhole, 2},
                              {33, 0, 933, 700, FitPath::kSharp, 2}};
  for (const PictureFit& room : rooms) {
    Resize(room.x * 2 + room.width + (room.x > 0 ? 1 : 0), room.height);
    Show(RowSet());
    SCOPED_TRACE(testing::Message() << room.width << " x " << room.height);
    EXPECT_EQ(Misplaced(picture_, room), 0);
    // Pixel for pixel the scaler's, with nothing filtered on the way.
    PictureScaler scaler;
    scaler.SetSize(room.width, room.height);
    std::vector<uint32_t> scaled(static_cast<size_t>(room.width) * room.height);
    scaler.ScaleRows(picture_.data(), 0, room.height - 1, scaled.data(), room.width);
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> shown = Shown(width, height);
    int differing = 0;
    for (int y = 0; y < room.height; ++y) {
      for (int x = 0; x < room.width; ++x) {
        differing += (shown[static_cast<size_t>(y + room.y) * width + x + room.x] & 0xFFFFFF) !=
                     (scaled[static_cast<size_t>(y) * room.width + x] & 0xFFFFFF);
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // Picture pixels blend at the block edges of 1.6 x: the device pixel (1, 0) straddles picture
  // columns 0 and 1, and is neither.
  Resize(1024, 768);
  Show(RowSet());
  int width = 0;
  int height = 0;
  const uint32_t edge = Shown(width, height)[1];
  EXPECT_NE(edge & 0xFFFFFF, PictureColour(0, 0) & 0xFFFFFF);
  EXPECT_NE(edge & 0xFFFFFF, PictureColour(1, 0) & 0xFFFFFF);
}

TEST_F(WindowPresentTest, TheTextureTakesOnlyTheRowsAskedForUntilItIsMadeAgain) {
  present_.Attach(renderer_, Scaling::kSharp);
  Show(RowSet());
  const std::vector<uint32_t> before = picture_;
  // Rows 100 to 115 change and are named; rows 200 to 210 change unnamed.
  Paint(100, 115, 0xFFFFFF55);
  Paint(200, 210, 0xFF5555FF);
  RowSet named;
  named.Add(100, 115);
  Show(named);
  std::vector<uint32_t> expected = before;
  std::copy(&picture_[100 * kScreenWidth], &picture_[116 * kScreenWidth],
            &expected[100 * kScreenWidth]);
  const PictureFit room{0, 0, 1024, 768, FitPath::kSharp, 2};
  EXPECT_EQ(Misplaced(expected, room), 0);
  // A redraw with nothing changed shows the same.
  Show(RowSet());
  EXPECT_EQ(Misplaced(expected, room), 0);
  // Made again (a renderer reset, a fullscreen switch), the texture takes the whole copy.
  present_.Remake();
  Show(RowSet());
  EXPECT_EQ(Misplaced(picture_, room), 0);
  // So does a new size.
  Paint(300, 310, 0xFF55FF55);
  Resize(1280, 960);
  Show(RowSet());
  EXPECT_EQ(Misplaced(picture_, {0, 0, 1280, 960, FitPath::kWhole, 2}), 0);
}

TEST_F(WindowPresentTest, ARoomSmallerThanThePictureShowsItAllBlended) {
  for (const Scaling scaling : {Scaling::kSharp, Scaling::kInteger}) {
    present_.Attach(renderer_, scaling);
    // Columns of black and white, one pixel each: halved, nearest-neighbour keeps one of the
    // two, linear filtering blends them into grey.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        picture_[y * kScreenWidth + x] = x % 2 == 0 ? 0xFF000000 : 0xFFFFFFFF;
      }
    }
    Resize(320, 240);
    Show(RowSet::All());
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> shown = Shown(width, height);
    ASSERT_EQ(width, 320);
    int grey = 0;
    for (int y = 1; y < height - 1; ++y) {
      for (int x = 1; x < width - 1; ++x) {
        const int level = Channel(shown[y * width + x], 1);
        grey += level > 60 && level < 195;
      }
    }
    EXPECT_EQ(grey, (width - 2) * (height - 2));
  }
}

}  // namespace
}  // namespace korvela
