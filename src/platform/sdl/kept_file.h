// The small text files of the game's data folder, each kept up to date by a thread of its own, so
// that neither the game nor the window ever waits for the disk (KeptFile); and the one that keeps
// the explorer's place, place.txt, read once at the start (PlaceFile).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "hosting/kept_place.h"
#include "platform/sdl/whole_file.h"

namespace korvela {

// The folder of the game's data, ending in its separator: "$XDG_DATA_HOME/korvela/" or
// "~/.local/share/korvela/" on Linux (as the XDG base directory rules read those), and
// "%APPDATA%\korvela\" on Windows. Empty when there is none, and `error` says why (printable, as
// outside text is). Nothing is made: the writers make the folder when they first write.
std::string GameDataFolder(std::string& error);

// At the end, the longest the program waits for a writer's last writes.
inline constexpr auto kWriterFinishLimit = std::chrono::seconds(3);

// Ends a writer's thread at the program's end: tells it to finish, waits for it to say it is done
// (its `done`) and joins it; a writer still held up by a disk that does not answer within
// kWriterFinishLimit is left to it. For any writer whose shared state has a `mutex`, a `changed`
// condition variable and the flags `finishing` and `done`.
template <typename Shared>
void FinishWriter(std::thread& writer, Shared& shared) {
  if (!writer.joinable()) return;
  std::unique_lock lock(shared.mutex);
  shared.finishing = true;
  shared.changed.notify_all();
  const bool done = shared.changed.wait_for(lock, kWriterFinishLimit, [&] { return shared.done; });
  lock.unlock();
  if (done) {
    writer.join();
  } else {
    writer.detach();
  }
}

class KeptFile {
 public:
  // The file `name` in `folder` (which ends in its separator). `what` says what it keeps, in the
  // line on standard error when it cannot be written ("the explorer's place"). Starts the writer,
  // which first removes the temporary files of `name` that a write cut short left in `folder`.
  KeptFile(std::string folder, std::string name, std::string what);
  // Finishes, if that has not been done.
  ~KeptFile();
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  // At most `most` bytes of the file as the last run kept it (see ReadAtMost). Only before the
  // first Keep: the writer may replace the file at any moment after.
  ReadResult Read(size_t most, std::string& text, std::string& error) const;
  // The file's path as the lines on standard error write it: quoted, and printable.
  const std::string& shown_path() const { return shown_path_; }

  // Any thread: the text to keep. Only notes it and wakes the writer, which writes it whole at
  // once and then at most once a second while new texts keep coming, the newest each time. A write
  // that fails is said in one line on standard error (once for each reason, however often it
  // recurs) and tried again with the next text, at most once a second, or at the end.
  void Keep(std::string text);
  // Once the game has ended, whatever ended it: the last text given, if it is not yet written, is
  // written now, and the writer ends. A disk that does not answer within a few seconds is left
  // to it. Texts kept afterwards are not written.
  void Finish();

  // What the keeping threads, the writer and the end share: named here for the writer's thread,
  // which holds a share of its own.
  struct Shared;

 private:
  const std::string path_;
  const std::string shown_path_;
  std::shared_ptr<Shared> shared_;
  std::thread writer_;
};

// The explorer's place: the file place.txt in the game's data folder, over a KeptFile.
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
