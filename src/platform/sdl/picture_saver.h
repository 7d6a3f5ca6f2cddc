// F12's pictures on the desktop and on Windows: the picture shown at the press, written as a PNG
// into the player's pictures folder by a thread of its own, so that the window never waits for
// the encoder or the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace korvela {

// The pictures' folder: "Korvela" in the player's pictures folder (on Linux XDG_PICTURES_DIR of
// user-dirs.dirs, else ~/Pictures; on Windows the known Pictures folder), ending in its
// separator; empty with `error` saying why (printable) where there is none. Makes nothing.
std::string PicturesFolder(std::string& error);

class PictureSaver {
 public:
  // With `allowed` false (--no-save) no picture is kept: a press only says so. The folder is
  // asked for (PicturesFolder) at the first press, and again after one that found none.
  explicit PictureSaver(bool allowed);
  // Finishes, if that has not been done.
  ~PictureSaver();
  PictureSaver(const PictureSaver&) = delete;
  PictureSaver& operator=(const PictureSaver&) = delete;

  // Window thread: a copy of the picture shown now, 640 x 480 pixels of 0xAARRGGBB, to be kept
  // under a name of the moment. Returns at once; the writer says on standard output which file
  // it made, or on standard error why it made none.
  void Save(const std::vector<uint32_t>& shown);
  // At the end: the pictures asked for are written, and the writer ends. A disk that does not
  // answer within a few seconds is left to it.
  void Finish();

  // What the window's thread and the writer share: named here for the writer's thread, which
  // holds a share of its own.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread writer_;
};

}  // namespace korvela
