// Where the F12 pictures go and what they are called: the pictures folder named in the desktop's
// user-dirs.dirs, and a name from the moment of the press.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvela {

// user-dirs.dirs is a few hundred bytes; a reader takes at most this many.
inline constexpr size_t kUserDirsMaxBytes = 16 * 1024;

// The pictures folder that a user-dirs.dirs text names in its XDG_PICTURES_DIR line, as the
// desktop's own tools write it: XDG_PICTURES_DIR="$HOME/Pictures" (a folder in `home`, which must
// be an absolute path) or XDG_PICTURES_DIR="/an/absolute/path", a backslash taking the next
// character as it is. Nothing where the text names none, or names one in another form (a
// relative path, another variable, an unclosed quote, a control character): the text is read as
// data, never run. The last such line counts, as it would in a shell.
std::optional<std::string> PicturesFolderIn(std::string_view user_dirs, std::string_view home);

// The date and time of a picture, on the player's local clock.
struct PictureTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "korvela-YYYYMMDD-HHMMSS.png" for the first picture of that second, then "-2", "-3"... before
// the ".png" for the next ones (`number` from 1).
std::string PictureFileName(const PictureTime& time, int number);

}  // namespace korvela
