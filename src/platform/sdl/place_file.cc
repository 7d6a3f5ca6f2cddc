// The place file: its folder, reading it within a bound, and writing it whole (a temporary file
// in the same folder, flushed to the disk, renamed over the old one) from the writer's thread.
#include "platform/sdl/place_file.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "hosting/outside_text.h"

namespace korvela {
namespace {

// While the explorer keeps moving, the file is written at most this often.
constexpr auto kWriteInterval = std::chrono::seconds(1);
// At the end, the longest the program waits for the last write.
constexpr auto kFinishLimit = std::chrono::seconds(3);

enum class ReadResult { kRead, kMissing, kUnreadable };

std::string SystemError(int number) { return std::strerror(number); }

#ifdef _WIN32

// SDL names paths in UTF-8; Windows' own calls take them in UTF-16.
std::wstring Wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

ReadResult ReadAtMost(const std::string& path, size_t most, std::string& text, std::string& error) {
  FILE* file = _wfopen(Wide(path).c_str(), L"rb");
  if (file == nullptr) {
    if (errno == ENOENT) return ReadResult::kMissing;
    error = SystemError(errno);
    return ReadResult::kUnreadable;
  }
  std::vector<char> buffer(most);
  const size_t got = std::fread(buffer.data(), 1, most, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "it cannot be read";
    return ReadResult::kUnreadable;
  }
  text.assign(buffer.data(), got);
  return ReadResult::kRead;
}

bool WriteWhole(const std::string& folder, const std::string& text, std::string& error) {
  if (_wmkdir(Wide(folder).c_str()) != 0 && errno != EEXIST) {
    error = SystemError(errno);
    return false;
  }
  const std::string path = folder + PlaceFile::kFileName;
  // One writer a process, and no two processes share an id while both run.
  const std::string temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
  const std::wstring wide_temporary = Wide(temporary);
  const int fd = _wopen(wide_temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  const bool written = _write(fd, text.data(), static_cast<unsigned>(text.size())) ==
                           static_cast<int>(text.size()) &&
                       _commit(fd) == 0;
  const int write_errno = errno;
  _close(fd);
  if (!written) {
    _wunlink(wide_temporary.c_str());
    error = SystemError(write_errno);
    return false;
  }
  if (!MoveFileExW(wide_temporary.c_str(), Wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error =
        "it cannot be renamed into place (Windows error " + std::to_string(GetLastError()) + ")";
    _wunlink(wide_temporary.c_str());
    return false;
  }
  return true;
}

#else

ReadResult ReadAtMost(const std::string& path, size_t most, std::string& text, std::string& error) {
  // Not blocking: a pipe or a device put in the file's place must not hold the start up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::kMissing;
    error = SystemError(errno);
    return ReadResult::kUnreadable;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    error = "it is not a plain file";
    return ReadResult::kUnreadable;
  }
  std::vector<char> buffer(most);
  size_t got = 0;
  while (got < most) {
    const ssize_t count = read(fd, buffer.data() + got, most - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = SystemError(errno);
      close(fd);
      return ReadResult::kUnreadable;
    }
    if (count == 0) break;
    got += static_cast<size_t>(count);
  }
  close(fd);
  text.assign(buffer.data(), got);
  return ReadResult::kRead;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

bool WriteWhole(const std::string& folder, const std::string& text, std::string& error) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = SystemError(errno);
    return false;
  }
  const std::string path = folder + PlaceFile::kFileName;
  // A name of its own, so that two games running at once never write into one temporary file:
  // the last one renamed is the whole file that stays.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  const int write_errno = errno;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError(written ? errno : write_errno);
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's own flush.
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
  return true;
}

#endif

}  // namespace

// What the game thread, the writer and the end share, behind one lock that is never held over
// the disk.
struct PlaceFile::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<int> to_write;
  bool finishing = false;
  bool broken = false;
  bool done = false;
};

namespace {

// The writer's thread: the newest cell, whole, at once and then at most once a second, and the
// last one when the game has ended. A write that fails is said once, and nothing more is kept.
void RunWriter(const std::shared_ptr<PlaceFile::Shared>& shared, const std::string& folder,
               const std::string& shown_path) {
  std::unique_lock lock(shared->mutex);
  auto last_write = std::chrono::steady_clock::now() - kWriteInterval;
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->to_write || shared->finishing; });
    if (!shared->to_write) break;
    shared->changed.wait_until(lock, last_write + kWriteInterval,
                               [&] { return shared->finishing; });
    const int cell = *shared->to_write;
    shared->to_write.reset();
    lock.unlock();
    std::string error;
    const bool written = WriteWhole(folder, KeptPlaceText(cell), error);
    lock.lock();
    last_write = std::chrono::steady_clock::now();
    if (!written) {
      std::fprintf(stderr,
                   "korvela: cannot keep the explorer's place in %s: %s; the game plays on "
                   "without keeping it\n",
                   shown_path.c_str(), error.c_str());
      shared->broken = true;
      break;
    }
  }
  shared->done = true;
  shared->changed.notify_all();
}

}  // namespace

std::string PlaceFile::DataFolder(std::string& error) {
  char* folder = SDL_GetPrefPath("", "korvela");
  if (folder == nullptr) {
    error = PrintableText(SDL_GetError());
    return std::string();
  }
  std::string result(folder);
  SDL_free(folder);
  return result;
}

PlaceFile::PlaceFile(std::string folder)
    : folder_(std::move(folder)),
      // The path comes from outside (the environment, the system's folders): in the lines on
      // standard error it stands quoted and printable.
      shown_path_("'" + PrintableText(folder_ + kFileName) + "'"),
      shared_(std::make_shared<Shared>()) {
  // The writer holds its own share and its own copies, so it may outlive this object at the end.
  writer_ = std::thread([shared = shared_, folder = folder_, shown = shown_path_] {
    RunWriter(shared, folder, shown);
  });
}

PlaceFile::~PlaceFile() { Finish(); }

std::optional<int> PlaceFile::Read(PlaceCheck can_continue) {
  std::string text;
  std::string error;
  // One byte more than a kept place may have tells a file that is too large.
  switch (ReadAtMost(folder_ + kFileName, kKeptPlaceMaxBytes + 1, text, error)) {
    case ReadResult::kMissing:
      return std::nullopt;
    case ReadResult::kUnreadable:
      std::fprintf(stderr,
                   "korvela: cannot read the explorer's place in %s: %s; \"Continue a game\" "
                   "does nothing\n",
                   shown_path_.c_str(), error.c_str());
      return std::nullopt;
    case ReadResult::kRead:
      break;
  }
  const std::optional<int> cell = ReadKeptPlace(text, can_continue);
  if (!cell) {
    std::fprintf(stderr,
                 "korvela: %s holds no place the explorer can go back to; \"Continue a game\" "
                 "does nothing, and the next step replaces it\n",
                 shown_path_.c_str());
  }
  return cell;
}

void PlaceFile::Keep(int cell) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->broken || shared_->finishing) return;
    shared_->to_write = cell;
  }
  shared_->changed.notify_all();
}

void PlaceFile::Finish() {
  if (!writer_.joinable()) return;
  std::unique_lock lock(shared_->mutex);
  shared_->finishing = true;
  shared_->changed.notify_all();
  const bool done = shared_->changed.wait_for(lock, kFinishLimit, [&] { return shared_->done; });
  lock.unlock();
  if (done) {
    writer_.join();
  } else {
    writer_.detach();
  }
}

}  // namespace korvela
