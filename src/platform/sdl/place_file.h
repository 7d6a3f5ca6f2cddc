// The explorer's place on the desktop and on Windows: the file place.txt in the game's data
// folder, read once at the start and kept by a writer of its own (KeptFile), so that neither the
// game nor the window ever waits for the disk.
#pragma once

#include <optional>
#include <string>

#include "hosting/kept_place.h"
#include "platform/sdl/kept_file.h"

namespace korvela {

class PlaceFile {
 public:
  // The file's name in its folder.
  static constexpr char kFileName[] = "place.txt";

  // The file in `folder` (which ends in its separator). Starts the writer.
  explicit PlaceFile(std::string folder);

  // Reads the place kept by the last run. A missing file is no place; one that is there but
  // holds none (damaged, cut short, too large, not a plain file, unreadable) is said in one line
  // on standard error, and the next step's write replaces it.
  std::optional<int> Read(PlaceCheck can_continue);

  // Game thread: the cell to keep. Only notes it for the writer, which writes at once and then at
  // most once a second while the cells keep coming; a write that fails is tried again at a later
  // step.
  void Keep(int cell) { file_.Keep(KeptPlaceText(cell)); }
  // Once the game has ended, whatever ended it: the last cell given is written now, and the
  // writer ends. A disk that does not answer within a few seconds is left to it.
  void Finish() { file_.Finish(); }

 private:
  KeptFile file_;
};

}  // namespace korvela
