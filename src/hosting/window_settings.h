// The window's kept settings as text, the same on every host that has a window: a version line,
// then lines such as "window fullscreen", "size 1000 750", "position 40 30" and "scaling sharp".
// Plain text, so that a person can read and edit it and a later version can add lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosting/picture_fit.h"

namespace korvela {

// The settings are a few dozen bytes; a reader takes at most this many, and more is no file of
// settings.
inline constexpr size_t kWindowSettingsMaxBytes = 1024;

// A size or place on the screen, in its pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The smallest window the game opens; and the largest size or furthest place that any window
// system takes, its coordinates being 16-bit numbers.
inline constexpr ScreenSize kSmallestWindow = {640, 480};
inline constexpr int kLargestCoordinate = 32767;

// What the window was when the player left it. A line that is not there (or not understood)
// leaves its setting unset, and the window then opens as it does by default.
struct WindowSettings {
  std::optional<bool> fullscreen{};
  // The window's size when it is not fullscreen.
  std::optional<ScreenSize> size{};
  // Where the window manager reported the window; unset where it reports none.
  std::optional<ScreenPoint> position{};
  std::optional<Scaling> scaling{};
  bool operator==(const WindowSettings&) const = default;
};

// The settings the command line gave for one run (--fullscreen or --window, --scale, --scaling).
struct SettingsGiven {
  bool fullscreen = false;
  bool size = false;
  bool scaling = false;
};

// What to keep of a run: the window as it is `now`; but a setting that the command line gave for
// the run alone, and that the player has not changed since the window `opened`, keeps what was
// `kept` before the run.
WindowSettings SettingsToKeep(const WindowSettings& kept, const WindowSettings& opened,
                              const WindowSettings& now, SettingsGiven given);

// The text that keeps the settings; the unset ones have no line.
std::string WindowSettingsText(const WindowSettings& settings);

struct WindowSettingsRead {
  // False when the text is no file of settings at all (empty, too large, of another version):
  // the settings are then all unset.
  bool whole = false;
  WindowSettings settings;
  // The numbers (from 1) of the lines that were ignored for being of no form a setting has:
  // a known name with a value out of range or misspelt, a line cut short, a byte that is not
  // printable ASCII. Lines of other names are left for later versions and are not counted.
  std::vector<int> bad_lines;
};

// What a text kept; a setting given twice takes its last line.
WindowSettingsRead ReadWindowSettings(std::string_view text);

}  // namespace korvela
