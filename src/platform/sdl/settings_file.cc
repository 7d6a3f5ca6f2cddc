// Reading the settings file, with one line on standard error for a file or lines not understood,
// and keeping the settings only when they change.
#include "platform/sdl/settings_file.h"

#include <cstdio>
#include <utility>

namespace korvela {

SettingsFile::SettingsFile(std::string folder)
    : file_(std::move(folder), kFileName, "the window's settings") {}

WindowSettings SettingsFile::Read() {
  std::string text;
  std::string error;
  // One byte more than the settings may have tells a file that is too large.
  switch (file_.Read(kWindowSettingsMaxBytes + 1, text, error)) {
    case ReadResult::kMissing:
      return {};
    case ReadResult::kUnreadable:
      std::fprintf(stderr,
                   "korvela: cannot read the window's settings in %s: %s; the window opens as it "
                   "does by default\n",
                   file_.shown_path().c_str(), error.c_str());
      return {};
    case ReadResult::kRead:
      break;
  }
  const WindowSettingsRead read = ReadWindowSettings(text);
  if (!read.whole) {
    std::fprintf(stderr,
                 "korvela: %s holds no window settings; the window opens as it does by default, "
                 "and the end of the game replaces the file\n",
                 file_.shown_path().c_str());
    return {};
  }
  if (!read.bad_lines.empty()) {
    std::string lines = read.bad_lines.size() == 1 ? "line " : "lines ";
    for (size_t i = 0; i < read.bad_lines.size(); ++i) {
      lines += (i == 0 ? "" : ", ") + std::to_string(read.bad_lines[i]);
    }
    std::fprintf(stderr, "korvela: %s: %s %s not understood and ignored\n",
                 file_.shown_path().c_str(), lines.c_str(),
                 read.bad_lines.size() == 1 ? "is" : "are");
  }
  // Kept as read, the settings are not written again: a file's lines of a later version stay.
  kept_ = read.settings;
  last_text_ = WindowSettingsText(kept_);
  return kept_;
}

void SettingsFile::Keep(const WindowSettings& now) {
  std::string text = WindowSettingsText(SettingsToKeep(kept_, opened_, now, given_));
  if (text == last_text_) return;
  last_text_ = text;
  file_.Keep(std::move(text));
}

}  // namespace korvela
