// The explorer's place on the desktop and on Windows: one small text file in the player's data
// folder, read once at the start and written by a thread of its own, so that neither the game
// nor the window ever waits for the disk.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hosting/kept_place.h"

namespace korvela {

class PlaceFile {
 public:
  // The file's name in its folder.
  static constexpr char kFileName[] = "place.txt";

  // The folder of the game's data, as SDL names it ("$XDG_DATA_HOME/korvela/" or
  // "~/.local/share/korvela/", "%APPDATA%\korvela\"), ending in its separator and made if it was
  // missing; empty when there is none, and `error` says why (printable, as outside text is).
  static std::string DataFolder(std::string& error);

  // The file in `folder` (which ends in its separator). Starts the writer.
  explicit PlaceFile(std::string folder);
  // Finishes, if that has not been done.
  ~PlaceFile();
  PlaceFile(const PlaceFile&) = delete;
  PlaceFile& operator=(const PlaceFile&) = delete;

  // Reads the place kept by the last run. A missing file is no place; one that is there but
  // holds none (damaged, cut short, too large, not a plain file, unreadable) is said in one line
  // on standard error, and the next step's write replaces it.
  std::optional<int> Read(PlaceCheck can_continue);

  // Game thread: the cell to keep. Only notes it and wakes the writer, which writes at once and
  // then at most once a second while the cells keep coming.
  void Keep(int cell);
  // Once the game has ended, whatever ended it: the last cell given is written now, and the
  // writer ends. A disk that does not answer within a few seconds is left to it.
  void Finish();

  // What the game thread, the writer and the end share: named here for the writer's thread,
  // which holds a share of its own.
  struct Shared;

 private:
  const std::string folder_;
  const std::string shown_path_;
  std::shared_ptr<Shared> shared_;
  std::thread writer_;
};

}  // namespace korvela
