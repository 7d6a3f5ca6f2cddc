// Reading the place file: what the last run kept, and one line on standard error for a file that
// holds no place.
#include "platform/sdl/place_file.h"

#include <cstdio>
#include <utility>

namespace korvela {

PlaceFile::PlaceFile(std::string folder)
    : file_(std::move(folder), kFileName, "the explorer's place") {}

std::optional<int> PlaceFile::Read(PlaceCheck can_continue) {
  std::string text;
  std::string error;
  // One byte more than a kept place may have tells a file that is too large.
  switch (file_.Read(kKeptPlaceMaxBytes + 1, text, error)) {
    case ReadResult::kMissing:
      return std::nullopt;
    case ReadResult::kUnreadable:
      std::fprintf(stderr,
                   "korvela: cannot read the explorer's place in %s: %s; \"Continue a game\" "
                   "does nothing\n",
                   file_.shown_path().c_str(), error.c_str());
      return std::nullopt;
    case ReadResult::kRead:
      break;
  }
  const std::optional<int> cell = ReadKeptPlace(text, can_continue);
  if (!cell) {
    std::fprintf(stderr,
                 "korvela: %s holds no place the explorer can go back to; \"Continue a game\" "
                 "does nothing, and the next step replaces it\n",
                 file_.shown_path().c_str());
  }
  return cell;
}

}  // namespace korvela
