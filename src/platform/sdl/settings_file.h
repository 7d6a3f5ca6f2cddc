// The window's kept settings on the desktop and on Windows: the file settings.txt beside the
// explorer's place, read once at the start and kept by a writer of its own (KeptFile), so that
// the window never waits for the disk.
#pragma once

#include <string>

#include "hosting/window_settings.h"
#include "platform/sdl/kept_file.h"

namespace korvela {

class SettingsFile {
 public:
  // The file's name in its folder.
  static constexpr char kFileName[] = "settings.txt";

  // The file in `folder` (which ends in its separator). Starts the writer.
  explicit SettingsFile(std::string folder);

  // Reads the settings the last run kept. A missing file is no settings; a file that holds none
  // (of another kind, too large, unreadable) is said in one line on standard error, and so are the
  // lines of one that were not understood, all in one line; they are ignored, and the window
  // opens as it does by default where a setting is missing.
  WindowSettings Read();

  // Once the window is open: how it opened, and which of its settings the command line gave for
  // this run alone.
  void Opened(const WindowSettings& opened, SettingsGiven given) {
    opened_ = opened;
    given_ = given;
  }
  // Main thread: the window as it is now. What the player left of it (SettingsToKeep) is handed to
  // the writer where it differs from what was last kept or read; the writer writes at once and
  // then at most once a second.
  void Keep(const WindowSettings& now);
  // Once the game has ended, whatever ended it: the last settings given are written now, and the
  // writer ends. A disk that does not answer within a few seconds is left to it.
  void Finish() { file_.Finish(); }

 private:
  KeptFile file_;
  // The settings the last run kept, how this run's window opened and what its command line gave.
  WindowSettings kept_;
  WindowSettings opened_;
  SettingsGiven given_;
  // The text of the settings last kept or read; main thread only.
  std::string last_text_;
};

}  // namespace korvela
