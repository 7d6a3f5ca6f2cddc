// The kept window against the displays: which one it opens on, its size there, its place or the
// centre.
#include "hosting/window_bounds.h"

#include <algorithm>
#include <cstdint>

namespace korvela {
namespace {

// The area two rectangles share, in pixels; wide enough for any sizes of 16-bit screens.
int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
  const int64_t width = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width) -
                        std::max<int64_t>(a.x, b.x);
  const int64_t height = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height) -
                         std::max<int64_t>(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// The largest part of the window that one display holds, and which display that is (the first
// of equals; the first display where none holds any).
int64_t MostOnOneDisplay(const ScreenRect& window, std::span<const DisplayArea> displays,
                         int& display) {
  int64_t most = 0;
  display = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    const int64_t shared = Overlap(window, displays[i].bounds);
    if (shared > most) {
      most = shared;
      display = static_cast<int>(i);
    }
  }
  return most;
}

// At most the room there is, but at least the smallest window.
int Fitted(int length, int room, int smallest) {
  return std::max(smallest, room > 0 ? std::min(length, room) : length);
}

}  // namespace

WindowBounds FitWindowToDisplays(ScreenSize size, std::optional<ScreenPoint> position,
                                 std::span<const DisplayArea> displays) {
  WindowBounds bounds{.size = size, .position = position, .display = 0};
  if (displays.empty()) return bounds;
  if (position) {
    MostOnOneDisplay({position->x, position->y, size.width, size.height}, displays, bounds.display);
  }
  const ScreenRect& usable = displays[bounds.display].usable;
  bounds.size = {Fitted(size.width, usable.width, kSmallestWindow.width),
                 Fitted(size.height, usable.height, kSmallestWindow.height)};
  if (position) {
    const ScreenRect window{position->x, position->y, bounds.size.width, bounds.size.height};
    int display = 0;
    const int64_t area = int64_t{window.width} * window.height;
    if (MostOnOneDisplay(window, displays, display) * 4 < area) bounds.position.reset();
  }
  return bounds;
}

}  // namespace korvela
