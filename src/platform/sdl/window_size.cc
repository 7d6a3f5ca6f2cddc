// The window's start size, the limits of its size, and the switch to fullscreen and back.
#include "platform/sdl/window_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "machine/picture.h"

namespace korvela {

int WindowSize::FittingScale(int scale) {
  // The window opens centred on the first display.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return scale;
  const int fitting = std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
  if (scale <= fitting) return scale;
  std::fprintf(stderr,
               "korvela: a window at scale %d does not fit the display's %d x %d; it opens at "
               "scale %d, %d x %d\n",
               scale, usable.w, usable.h, fitting, fitting * kScreenWidth, fitting * kScreenHeight);
  return fitting;
}

SDL_Point WindowSize::StartSize(const WindowStart& start) {
  const int scale = FittingScale(start.scale);
  SDL_Point whole{scale * kScreenWidth, scale * kScreenHeight};
  if (start.scale_given) return whole;
  double scaling = 1;
#ifdef _WIN32
  // Windows says how much it scales the display by its dots per inch, 96 at 100 %; the program
  // is aware of it (its manifest says so), so its window is not stretched as a bitmap.
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0) scaling = dpi / 96.0;
#endif
  if (scaling <= 1) return whole;
  SDL_Point scaled{static_cast<int>(std::lround(kScreenWidth * scaling)),
                   static_cast<int>(std::lround(kScreenHeight * scaling))};
  if (start.scaling == Scaling::kInteger) {
    // The nearest whole multiple, halves down: at 150 % the window stays at 1 x.
    const int multiple = static_cast<int>(std::ceil(scaling - 0.5));
    scaled = {multiple * kScreenWidth, multiple * kScreenHeight};
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return whole;
  // A display too small for its own scaling keeps the plain window.
  if (scaled.x > usable.w || scaled.y > usable.h) return whole;
  return scaled;
}

void WindowSize::FindLargest(int largest_scale) {
  max_width_ = largest_scale * kScreenWidth;
  max_height_ = largest_scale * kScreenHeight;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    max_width_ = std::max(max_width_, bounds.w);
    max_height_ = std::max(max_height_, bounds.h);
  }
}

void WindowSize::KeepLimits(SDL_Window* window) const {
  // SDL hands the sizes to the window manager only for a window that is not fullscreen: a window
  // that started fullscreen gets them when it leaves it.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
  // A window manager keeps to them. Without one, a larger size is undone as it comes, and a
  // smaller one shows the whole picture smaller.
  SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
  SDL_SetWindowMaximumSize(window, max_width_, max_height_);
}

bool WindowSize::ShrinkIfTooLarge(SDL_Window* window, const Trace& trace) const {
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return false;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= max_width_ && height <= max_height_) return false;
  trace.Line(SDL_GetTicks64(),
             "window " + std::to_string(width) + " x " + std::to_string(height) + " too large");
  SDL_SetWindowSize(window, std::min(width, max_width_), std::min(height, max_height_));
  return true;
}

bool WindowSize::ApplyFullscreenPresses(SDL_Window* window, const Trace& trace) {
  const bool odd = fullscreen_presses_ % 2 != 0;
  if (fullscreen_presses_ > 1) {
    trace.Line(SDL_GetTicks64(),
               "fullscreen presses taken together " + std::to_string(fullscreen_presses_));
  }
  fullscreen_presses_ = 0;
  if (odd) ToggleFullscreen(window, trace);
  return odd;
}

void WindowSize::ToggleFullscreen(SDL_Window* window, const Trace& trace) const {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (fullscreen) KeepLimits(window);
  trace.Line(SDL_GetTicks64(), fullscreen ? "fullscreen off" : "fullscreen on");
}

}  // namespace korvela
