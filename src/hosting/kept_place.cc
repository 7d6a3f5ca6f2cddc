// Writing and reading the kept place's text (whatever a reader is handed, it only ever says
// "this cell" or "none"), and the data folder's name from the environment.
#include "hosting/kept_place.h"

#include <charconv>

namespace korvela {
namespace {

constexpr std::string_view kVersionLine = "korvela place 1";
constexpr std::string_view kCellName = "cell";
// A cell of the map has four digits; more than this many could not be read into an int anyway.
constexpr size_t kMostCellDigits = 9;

bool IsPrintable(char c) { return c >= 0x20 && c < 0x7F; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A line after the version's is a name of lower-case letters, one space and a value.
bool SplitLine(std::string_view line, std::string_view& name, std::string_view& value) {
  const size_t space = line.find(' ');
  if (space == 0 || space == line.npos || space + 1 == line.size()) return false;
  name = line.substr(0, space);
  value = line.substr(space + 1);
  for (const char c : name) {
    if (!IsLowerLetter(c)) return false;
  }
  return true;
}

// Plain decimal digits, no sign, no spaces.
std::optional<int> ReadCell(std::string_view digits) {
  if (digits.empty() || digits.size() > kMostCellDigits) return std::nullopt;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
  }
  int cell = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), cell);
  return cell;
}

// A folder named in the environment, if it is an absolute path, with no separator at its end.
std::optional<std::string> AbsoluteFolder(const char* value) {
  if (value == nullptr || value[0] != '/') return std::nullopt;
  std::string folder(value);
  while (folder.ends_with('/')) folder.pop_back();
  return folder;
}

}  // namespace

std::string XdgDataFolder(const char* xdg_data_home, const char* home, std::string& error) {
  if (const std::optional<std::string> data = AbsoluteFolder(xdg_data_home)) {
    return *data + "/korvela/";
  }
  if (const std::optional<std::string> home_folder = AbsoluteFolder(home)) {
    return *home_folder + "/.local/share/korvela/";
  }
  error = "neither XDG_DATA_HOME nor HOME names an absolute path";
  return std::string();
}

std::string KeptPlaceText(int cell) {
  return std::string(kVersionLine) + "\n" + std::string(kCellName) + " " + std::to_string(cell) +
         "\n";
}

std::optional<int> ReadKeptPlace(std::string_view text, PlaceCheck can_continue) {
  // Every line ends in a line break, the last one too: a file cut short is no kept place, even
  // where what is left would read as one with a shorter number.
  if (text.size() > kKeptPlaceMaxBytes || text.empty() || text.back() != '\n') return std::nullopt;
  std::optional<int> cell;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // A file saved by an editor on Windows may end its lines with a carriage return too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    for (const char c : line) {
      if (!IsPrintable(c)) return std::nullopt;
    }
    if (first) {
      if (line != kVersionLine) return std::nullopt;
      first = false;
      continue;
    }
    std::string_view name;
    std::string_view value;
    if (!SplitLine(line, name, value)) return std::nullopt;
    if (name != kCellName) continue;
    // One cell only: a place kept twice is not one place.
    if (cell) return std::nullopt;
    cell = ReadCell(value);
    if (!cell) return std::nullopt;
  }
  if (!cell || can_continue == nullptr || !can_continue(*cell)) return std::nullopt;
  return cell;
}

}  // namespace korvela
