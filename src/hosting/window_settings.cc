// Writing and reading the window's kept settings; a reader takes the lines it understands and
// names the others, whatever it is handed.
#include "hosting/window_settings.h"

#include <charconv>

namespace korvela {
namespace {

constexpr std::string_view kVersionLine = "korvela settings 1";
// Whole numbers of the screen have at most five digits (and a minus sign).
constexpr size_t kMostDigits = 5;

bool IsPrintable(char c) { return c >= 0x20 && c < 0x7F; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits at the first space, which must have text on both sides.
bool Split(std::string_view line, std::string_view& first, std::string_view& rest) {
  const size_t space = line.find(' ');
  if (space == 0 || space == line.npos || space + 1 == line.size()) return false;
  first = line.substr(0, space);
  rest = line.substr(space + 1);
  return true;
}

// A plain decimal number from `least` to `most`: digits, led by a minus sign only where `least`
// is negative; no plus sign, no spaces.
std::optional<int> ReadNumber(std::string_view text, int least, int most) {
  std::string_view digits = text;
  if (least < 0 && digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
  }
  int number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  if (number < least || number > most) return std::nullopt;
  return number;
}

// Two numbers, one space between them, each within its range.
bool ReadTwo(std::string_view value, int least_first, int least_second, int& first, int& second) {
  std::string_view one;
  std::string_view two;
  if (!Split(value, one, two)) return false;
  const std::optional<int> a = ReadNumber(one, least_first, kLargestCoordinate);
  const std::optional<int> b = ReadNumber(two, least_second, kLargestCoordinate);
  if (!a || !b) return false;
  first = *a;
  second = *b;
  return true;
}

// Takes one line of a known name into `settings`; false when its value is of no form that name
// has. A line of another name is left alone and counts as taken.
bool TakeLine(std::string_view name, std::string_view value, WindowSettings& settings) {
  if (name == "window") {
    if (value != "fullscreen" && value != "window") return false;
    settings.fullscreen = value == "fullscreen";
  } else if (name == "size") {
    ScreenSize size;
    if (!ReadTwo(value, kSmallestWindow.width, kSmallestWindow.height, size.width, size.height))
      return false;
    settings.size = size;
  } else if (name == "position") {
    ScreenPoint point;
    if (!ReadTwo(value, -kLargestCoordinate, -kLargestCoordinate, point.x, point.y)) return false;
    settings.position = point;
  } else if (name == "scaling") {
    if (value != "sharp" && value != "integer") return false;
    settings.scaling = value == "sharp" ? Scaling::kSharp : Scaling::kInteger;
  }
  return true;
}

// A line after the version's is a name of lower-case letters, one space and a value, all of it
// printable.
bool ReadLine(std::string_view line, WindowSettings& settings) {
  for (const char c : line) {
    if (!IsPrintable(c)) return false;
  }
  std::string_view name;
  std::string_view value;
  if (!Split(line, name, value)) return false;
  for (const char c : name) {
    if (!IsLowerLetter(c)) return false;
  }
  return TakeLine(name, value, settings);
}

}  // namespace

WindowSettings SettingsToKeep(const WindowSettings& kept, const WindowSettings& opened,
                              const WindowSettings& now, SettingsGiven given) {
  WindowSettings left = now;
  if (given.fullscreen && now.fullscreen == opened.fullscreen) left.fullscreen = kept.fullscreen;
  if (given.size && now.size == opened.size) left.size = kept.size;
  // The scaling is the command line's alone: nothing in the game changes it.
  if (given.scaling) left.scaling = kept.scaling;
  return left;
}

std::string WindowSettingsText(const WindowSettings& settings) {
  std::string text = std::string(kVersionLine) + "\n";
  if (settings.fullscreen) text += *settings.fullscreen ? "window fullscreen\n" : "window window\n";
  if (settings.size) {
    text += "size " + std::to_string(settings.size->width) + " " +
            std::to_string(settings.size->height) + "\n";
  }
  if (settings.position) {
    text += "position " + std::to_string(settings.position->x) + " " +
            std::to_string(settings.position->y) + "\n";
  }
  if (settings.scaling) {
    text += *settings.scaling == Scaling::kSharp ? "scaling sharp\n" : "scaling integer\n";
  }
  return text;
}

WindowSettingsRead ReadWindowSettings(std::string_view text) {
  WindowSettingsRead read;
  if (text.size() > kWindowSettingsMaxBytes) return read;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    // A last line with no line break was cut short: "size 1000 75" is no size that was kept.
    const bool cut_short = end == text.npos;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(cut_short ? text.size() : end + 1);
    // A file saved by an editor on Windows may end its lines with a carriage return too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (number == 1) {
      if (line != kVersionLine || cut_short) return read;
      read.whole = true;
      continue;
    }
    // An empty line says nothing, and an editor may leave one.
    if (line.empty() && !cut_short) continue;
    if (cut_short || !ReadLine(line, read.settings)) read.bad_lines.push_back(number);
  }
  return read;
}

}  // namespace korvela
