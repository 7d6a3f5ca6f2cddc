// Reading the pictures folder out of user-dirs.dirs, and naming a picture by its moment.
#include "hosting/picture_names.h"

#include <cstdio>

namespace korvela {
namespace {

constexpr std::string_view kPicturesName = "XDG_PICTURES_DIR";
constexpr std::string_view kHome = "$HOME";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimmedStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The value between the quotes, its backslashes taken away: nothing where it does not close, or
// holds a control character, or has anything but blanks after its closing quote.
std::optional<std::string> Unquoted(std::string_view value) {
  if (!value.starts_with('"')) return std::nullopt;
  value.remove_prefix(1);
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"') {
      if (!TrimmedStart(value.substr(i + 1)).empty()) return std::nullopt;
      return text;
    }
    if (c == '\\') {
      if (++i == value.size()) return std::nullopt;
      c = value[i];
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    text.push_back(c);
  }
  return std::nullopt;
}

// One line's folder, if it is the pictures line in one of the two forms.
std::optional<std::string> PicturesFolderOf(std::string_view line, std::string_view home) {
  line = TrimmedStart(line);
  if (!line.starts_with(kPicturesName)) return std::nullopt;
  line = TrimmedStart(line.substr(kPicturesName.size()));
  if (!line.starts_with('=')) return std::nullopt;
  std::optional<std::string> folder = Unquoted(TrimmedStart(line.substr(1)));
  if (!folder) return std::nullopt;
  // $HOME alone or followed by a slash; "$HOMER" is another variable.
  if (folder->starts_with(kHome)) {
    const std::string rest = folder->substr(kHome.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    if (!home.starts_with('/')) return std::nullopt;
    if (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
    return rest.empty() || home != "/" ? std::string(home) + rest : rest;
  }
  if (!folder->starts_with('/')) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::string> PicturesFolderIn(std::string_view user_dirs, std::string_view home) {
  if (user_dirs.size() > kUserDirsMaxBytes) return std::nullopt;
  std::optional<std::string> folder;
  while (!user_dirs.empty()) {
    const size_t end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    user_dirs.remove_prefix(end == user_dirs.npos ? user_dirs.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::optional<std::string> named = PicturesFolderOf(line, home)) folder = named;
  }
  return folder;
}

std::string PictureFileName(const PictureTime& time, int number) {
  char name[64];
  std::snprintf(name, sizeof name, "korvela-%04d%02d%02d-%02d%02d%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  std::string file = name;
  if (number > 1) file += "-" + std::to_string(number);
  return file + ".png";
}

}  // namespace korvela
