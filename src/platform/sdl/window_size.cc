// The window's start size, the limits of its size, and the switch to fullscreen and back.
#include "platform/sdl/window_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hosting/window_bounds.h"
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

SDL_Point WindowSize::ScaledSize(const WindowStart& start) {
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

SDL_Rect WindowSize::StartBounds(const WindowStart& start) {
  SDL_Point size = start.kept_size && !start.scale_given
                       ? SDL_Point{start.kept_size->width, start.kept_size->height}
                       : ScaledSize(start);
  std::vector<DisplayArea> displays;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    SDL_Rect usable;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) break;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = bounds;
    displays.push_back(
        {{bounds.x, bounds.y, bounds.w, bounds.h}, {usable.x, usable.y, usable.w, usable.h}});
  }
  const WindowBounds fitted = FitWindowToDisplays({size.x, size.y}, start.kept_position, displays);
  size = {fitted.size.width, fitted.size.height};
  if (fitted.position) return {fitted.position->x, fitted.position->y, size.x, size.y};
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(fitted.display));
  return {centred, centred, size.x, size.y};
}

void WindowSize::Opened(const SDL_Rect& bounds, const WindowStart& start) {
  settings_.fullscreen = start.fullscreen;
  settings_.size = ScreenSize{bounds.w, bounds.h};
  // A centred window has no place of its own until the window manager reports one.
  if (!SDL_WINDOWPOS_ISCENTERED(bounds.x)) settings_.position = ScreenPoint{bounds.x, bounds.y};
  settings_.scaling = start.scaling;
  // A kept size was brought to the display's usable area before the window had a frame.
  frame_to_fit_ = start.kept_size && !start.scale_given;
}

void WindowSize::FitFrame(SDL_Window* window) {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // Not known yet: the window manager has not said how large its frame is.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
  frame_to_fit_ = false;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable) != 0) {
    return;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int room_width = std::max(kScreenWidth, usable.w - left - right);
  const int room_height = std::max(kScreenHeight, usable.h - top - bottom);
  if (width <= room_width && height <= room_height) return;
  // The window and its frame, on the usable area from its corner.
  SDL_SetWindowSize(window, std::min(width, room_width), std::min(height, room_height));
  SDL_SetWindowPosition(window, usable.x + left, usable.y + top);
}

void WindowSize::NoteShape(SDL_Window* window) {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  settings_.fullscreen = fullscreen;
  if (fullscreen) return;
  if (frame_to_fit_) FitFrame(window);
  ScreenSize size;
  SDL_GetWindowSize(window, &size.width, &size.height);
  // Where no window manager keeps to the smallest size, a smaller window is kept as the smallest.
  settings_.size = ScreenSize{std::max(size.width, kSmallestWindow.width),
                              std::max(size.height, kSmallestWindow.height)};
  ScreenPoint position;
  SDL_GetWindowPosition(window, &position.x, &position.y);
#ifndef _WIN32
  // An X window manager puts a new window's frame where the window asks to be, and SDL reports
  // where the window's own area is, inside the frame: the frame's place is kept, so the next start
  // comes back to the same place. (Windows takes and reports the window's own area alike.)
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
    position.x -= left;
    position.y -= top;
  }
#endif
  // Beyond what any window system takes, a place could not be read back.
  settings_.position = ScreenPoint{std::clamp(position.x, -kLargestCoordinate, kLargestCoordinate),
                                   std::clamp(position.y, -kLargestCoordinate, kLargestCoordinate)};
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
  // A window manager keeps to them. Without one, other clients' resizes come to the program as
  // requests where it can take them (GrantResize), else a larger size is undone as it comes; a
  // smaller one shows the whole picture smaller.
  SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
  SDL_SetWindowMaximumSize(window, max_width_, max_height_);
}

bool WindowSize::ShrinkIfTooLarge(SDL_Window* window, const Trace& trace) const {
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return false;
  SDL_Point shown{};
  SDL_GetWindowSize(window, &shown.x, &shown.y);
  const SDL_Point kept = KeptToLargest(shown);
  if (kept.x == shown.x && kept.y == shown.y) return false;
  trace.Line(SDL_GetTicks64(),
             "window " + std::to_string(shown.x) + " x " + std::to_string(shown.y) + " too large");
  SDL_SetWindowSize(window, kept.x, kept.y);
  return true;
}

void WindowSize::GrantResize(SDL_Window* window, SDL_Point asked, const Trace& trace) const {
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
  const SDL_Point given = KeptToLargest(asked);
  trace.Line(SDL_GetTicks64(), "window asked for " + std::to_string(asked.x) + " x " +
                                   std::to_string(asked.y) + ", given " + std::to_string(given.x) +
                                   " x " + std::to_string(given.y));
  SDL_Point shown{};
  SDL_GetWindowSize(window, &shown.x, &shown.y);
  if (given.x != shown.x || given.y != shown.y) SDL_SetWindowSize(window, given.x, given.y);
}

SDL_Point WindowSize::KeptToLargest(SDL_Point size) const {
  return SDL_Point{std::min(size.x, max_width_), std::min(size.y, max_height_)};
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
