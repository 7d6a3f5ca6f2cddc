// The kept file's writer: the newest text written whole from a thread of its own, at most once a
// second, a failed write tried again with the next text; the game's data folder; and the place
// file's reading, with one line on standard error for a file that holds no place.
#include "platform/sdl/kept_file.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "hosting/kept_place.h"
#include "hosting/outside_text.h"

namespace korvela {
namespace {

// While new texts keep coming, the file is written (or tried) at most this often.
constexpr auto kWriteInterval = std::chrono::seconds(1);

}  // namespace

// What the keeping threads, the writer and the end share, behind one lock that is never held over
// the disk.
struct KeptFile::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  // The newest text, until the writer takes it.
  std::optional<std::string> to_write;
  bool finishing = false;
  bool done = false;
};

namespace {

// What the writer's thread needs besides the shared state, its own copies.
struct WriterJob {
  std::string folder;
  std::string name;
  std::string what;
  std::string shown_path;
};

// One try at the disk, and a reason said the first time it comes.
bool TryWrite(const WriterJob& job, const std::string& text, std::set<std::string>& said) {
  std::string error;
  if (WriteWhole(job.folder, job.name, text, error)) return true;
  if (said.insert(error).second) {
    std::fprintf(stderr,
                 "korvela: cannot keep %s in %s: %s; the game plays on, and tries again with the "
                 "next change\n",
                 job.what.c_str(), job.shown_path.c_str(), error.c_str());
  }
  return false;
}

// The writer's thread: the newest text, whole, at once and then at most once a second, and the
// last one when the game has ended. A text whose write failed stays to be written at the end,
// unless a newer one comes first (and is tried in its turn).
void RunWriter(const std::shared_ptr<KeptFile::Shared>& shared, const WriterJob& job) {
  RemoveLeftovers(job.folder, job.name);
  std::set<std::string> said;
  // The text of a try that failed before the end, while no newer one has been tried.
  std::string unwritten;
  bool retry_at_end = false;
  std::unique_lock lock(shared->mutex);
  auto last_try = std::chrono::steady_clock::now() - kWriteInterval;
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->to_write || shared->finishing; });
    if (!shared->to_write) break;
    shared->changed.wait_until(lock, last_try + kWriteInterval, [&] { return shared->finishing; });
    std::string text = std::move(*shared->to_write);
    shared->to_write.reset();
    const bool at_end = shared->finishing;
    lock.unlock();
    const bool written = TryWrite(job, text, said);
    lock.lock();
    last_try = std::chrono::steady_clock::now();
    retry_at_end = !written && !at_end;
    if (retry_at_end) unwritten = std::move(text);
  }
  // The end: a failure may have passed (space freed, the folder back) since the last try.
  if (retry_at_end) {
    lock.unlock();
    TryWrite(job, unwritten, said);
    lock.lock();
  }
  shared->done = true;
  shared->changed.notify_all();
}

}  // namespace

std::string GameDataFolder(std::string& error) {
#ifdef _WIN32
  char* folder = SDL_GetPrefPath("", "korvela");
  if (folder == nullptr) {
    error = PrintableText(SDL_GetError());
    return std::string();
  }
  std::string result(folder);
  SDL_free(folder);
  return result;
#else
  // Read here, by the XDG rules, rather than by SDL's reading of them, which takes an empty or a
  // relative XDG_DATA_HOME as a folder.
  return XdgDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), error);
#endif
}

KeptFile::KeptFile(std::string folder, std::string name, std::string what)
    : path_(folder + name),
      // The path comes from outside (the environment, the system's folders): in the lines on
      // standard error it stands quoted and printable.
      shown_path_("'" + PrintableText(path_) + "'"),
      shared_(std::make_shared<Shared>()) {
  // The writer holds its own share and its own copies, so it may outlive this object at the end.
  WriterJob job{std::move(folder), std::move(name), std::move(what), shown_path_};
  writer_ = std::thread([shared = shared_, job = std::move(job)] { RunWriter(shared, job); });
}

KeptFile::~KeptFile() { Finish(); }

ReadResult KeptFile::Read(size_t most, std::string& text, std::string& error) const {
  return ReadAtMost(path_, most, text, error);
}

void KeptFile::Keep(std::string text) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->finishing) return;
    shared_->to_write = std::move(text);
  }
  shared_->changed.notify_all();
}

void KeptFile::Finish() { FinishWriter(writer_, *shared_); }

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
