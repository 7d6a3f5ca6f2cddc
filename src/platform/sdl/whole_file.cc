// What the whole-file writers of both systems share: the names of their temporary files, and
// making the data folder with its parents.
#include "platform/sdl/whole_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "hosting/outside_text.h"

namespace korvela {
namespace {

// The longest middle part of a temporary file's name: a process id, or mkstemp's six letters.
constexpr size_t kMostTemporaryMiddle = 20;

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string WithoutEndSeparators(std::string path) {
  while (!path.empty() && whole_file_internal::IsSeparator(path.back())) path.pop_back();
  return path;
}

}  // namespace

bool IsTemporaryName(std::string_view entry, std::string_view name) {
  if (!entry.starts_with(name) || !entry.ends_with(kTemporaryEnd)) return false;
  entry.remove_prefix(name.size());
  entry.remove_suffix(kTemporaryEnd.size());
  if (!entry.starts_with('.')) return false;
  entry.remove_prefix(1);
  if (entry.empty() || entry.size() > kMostTemporaryMiddle) return false;
  for (const char c : entry) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

bool MakeFolders(const std::string& folder, std::string& error) {
  using whole_file_internal::IsFolder;
  // Up from the folder to the first one that stands (usually the folder itself, at once)...
  std::vector<std::string> missing;
  for (std::string path = WithoutEndSeparators(folder); !path.empty() && !IsFolder(path);) {
    missing.push_back(path);
    size_t cut = path.size();
    while (cut > 0 && !whole_file_internal::IsSeparator(path[cut - 1])) --cut;
    path = WithoutEndSeparators(path.substr(0, cut));
  }
  // ...then down again, making each.
  for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
    const int made = whole_file_internal::MakeOneFolder(*path);
    // Another game may have made it meanwhile.
    if (made == 0 || (made == EEXIST && IsFolder(*path))) continue;
    const std::string shown = "'" + PrintableText(*path) + "'";
    error = made == EEXIST ? shown + " is a file, not a folder"
                           : "the folder " + shown + " cannot be made: " + std::strerror(made);
    return false;
  }
  return true;
}

}  // namespace korvela
