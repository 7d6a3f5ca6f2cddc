// The F12 pictures' writer: where the pictures folder is on each system, a new file under a
// name of the moment for each picture, and the thread that encodes and writes them in turn.
#include "platform/sdl/picture_saver.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <utility>

#ifdef _WIN32
#include <windows.h>
// The headers of the shell's known folders follow windows.h.
#include <knownfolders.h>
#include <shlobj.h>
#endif

#include "hosting/outside_text.h"
#include "hosting/picture_names.h"
#include "hosting/png_picture.h"
#include "machine/picture.h"
#include "platform/sdl/kept_file.h"
#include "platform/sdl/whole_file.h"

namespace korvela {
namespace {

// Pictures asked for while the writer is busy wait their turn, up to this many (a megabyte and
// more each); a press beyond them keeps nothing, and says so.
constexpr size_t kMostWaiting = 16;
// Names of one second tried before the folder counts as full.
constexpr int kMostInOneSecond = 999;

using Clock = std::chrono::system_clock;

struct Asked {
  std::vector<uint32_t> pixels;
  Clock::time_point when;
};

PictureTime LocalTime(Clock::time_point when) {
  const std::time_t seconds = Clock::to_time_t(when);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Writes the PNG as the first free name of its second; the path made, or empty with `error`.
std::string WriteUnderFreeName(const std::string& folder, const PictureTime& time,
                               const std::string& png, std::string& error) {
  if (!MakeFolders(folder, error)) return std::string();
  for (int number = 1; number <= kMostInOneSecond; ++number) {
    const std::string path = folder + PictureFileName(time, number);
    switch (WriteNewFile(path, png, error)) {
      case NewFileResult::kWritten:
        return path;
      case NewFileResult::kFailed:
        return std::string();
      case NewFileResult::kTaken:
        break;
    }
  }
  error = "every name of that second is taken";
  return std::string();
}

}  // namespace

#ifdef _WIN32

std::string PicturesFolder(std::string& error) {
  PWSTR pictures = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures);
  std::string folder;
  if (SUCCEEDED(result)) folder = whole_file_internal::Narrow(pictures);
  CoTaskMemFree(pictures);
  if (folder.empty()) {
    error = "Windows names no Pictures folder";
    return folder;
  }
  return folder + "\\Korvela\\";
}

#else

std::string PicturesFolder(std::string& error) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    error = "HOME names no absolute path";
    return std::string();
  }
  // user-dirs.dirs stands in the configuration folder, by the XDG rules: XDG_CONFIG_HOME where it
  // is an absolute path, else ~/.config.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string config_folder =
      config != nullptr && config[0] == '/' ? config : std::string(home) + "/.config";
  std::string text;
  std::string ignored;
  // A file that is not there or cannot be read names no folder: the pictures go to ~/Pictures.
  if (ReadAtMost(config_folder + "/user-dirs.dirs", kUserDirsMaxBytes + 1, text, ignored) !=
      ReadResult::kRead) {
    text.clear();
  }
  const std::string pictures =
      PicturesFolderIn(text, home).value_or(std::string(home) + "/Pictures");
  return pictures + "/Korvela/";
}

#endif

struct PictureSaver::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Asked> waiting;
  // Presses that found the line full, said by the writer.
  int dropped = 0;
  bool finishing = false;
  bool done = false;
};

namespace {

// One picture: encoded, written under a new name, and the line that says where or why not.
void Keep(const Asked& asked, std::string& folder) {
  std::string error;
  if (folder.empty()) folder = PicturesFolder(error);
  std::string path;
  if (!folder.empty()) {
    const std::string png = EncodeArgbPng(kScreenWidth, kScreenHeight, asked.pixels.data());
    if (png.empty()) error = "the picture cannot be encoded";
    if (!png.empty()) path = WriteUnderFreeName(folder, LocalTime(asked.when), png, error);
  }
  if (folder.empty()) {
    std::fprintf(stderr,
                 "korvela: there is no folder to keep the picture in: %s; the game plays on\n",
                 error.c_str());
    return;
  }
  if (path.empty()) {
    std::fprintf(stderr, "korvela: the picture cannot be kept in '%s': %s; the game plays on\n",
                 PrintableText(folder).c_str(), error.c_str());
    return;
  }
  std::fprintf(stdout, "korvela: the picture is kept in '%s'\n", PrintableText(path).c_str());
  std::fflush(stdout);
}

void RunWriter(const std::shared_ptr<PictureSaver::Shared>& shared, bool allowed) {
  // Found at the first press, and kept while it serves.
  std::string folder;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return !shared->waiting.empty() || shared->finishing; });
    if (shared->waiting.empty()) break;
    const Asked asked = std::move(shared->waiting.front());
    shared->waiting.pop_front();
    const int dropped = std::exchange(shared->dropped, 0);
    lock.unlock();
    if (!allowed) {
      std::fprintf(stderr, "korvela: with --no-save no picture is kept\n");
    } else {
      Keep(asked, folder);
    }
    if (dropped > 0) {
      std::fprintf(stderr,
                   "korvela: %d pictures asked for while others were written are not kept\n",
                   dropped);
    }
    lock.lock();
  }
  shared->done = true;
  shared->changed.notify_all();
}

}  // namespace

PictureSaver::PictureSaver(bool allowed) : shared_(std::make_shared<Shared>()) {
  writer_ = std::thread([shared = shared_, allowed] { RunWriter(shared, allowed); });
}

PictureSaver::~PictureSaver() { Finish(); }

void PictureSaver::Save(const std::vector<uint32_t>& shown) {
  // The copy is made before the lock, which the writer then never waits on for long.
  Asked asked{shown, Clock::now()};
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->finishing) return;
    if (shared_->waiting.size() >= kMostWaiting) {
      ++shared_->dropped;
      return;
    }
    shared_->waiting.push_back(std::move(asked));
  }
  shared_->changed.notify_all();
}

void PictureSaver::Finish() { FinishWriter(writer_, *shared_); }

}  // namespace korvela
