// Where a window that was kept opens again: its size brought onto the displays there are now,
// and its place dropped where little of the window would be on any of them.
#pragma once

#include <optional>
#include <span>

#include "hosting/window_settings.h"

namespace korvela {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One display of the desktop: the whole of it, and the part that panels and docks leave to
// windows.
struct DisplayArea {
  ScreenRect bounds;
  ScreenRect usable;
};

struct WindowBounds {
  ScreenSize size;
  // Where the window's top-left corner goes; unset, the window is centred on `display`.
  std::optional<ScreenPoint> position;
  // The display the window opens on, an index into the displays.
  int display = 0;
};

// The window of `size` at `position` (unset: centred on the first display) among `displays`,
// the first of them the system's main one. It opens on the display that holds the most of it
// (the first where none holds any), brought down to that display's usable area but never below
// kSmallestWindow. A place that leaves less than a quarter of the window on every display is
// dropped, and the window is centred on that display. With no displays known, nothing changes.
WindowBounds FitWindowToDisplays(ScreenSize size, std::optional<ScreenPoint> position,
                                 std::span<const DisplayArea> displays);

}  // namespace korvela
