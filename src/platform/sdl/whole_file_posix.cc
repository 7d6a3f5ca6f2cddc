// The whole file on a POSIX system: read without blocking, written through its links with
// mkostemps, fsync and rename, and the temporary files a write cut short left found by their age.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "hosting/outside_text.h"
#include "platform/sdl/whole_file.h"

namespace korvela {

namespace whole_file_internal {
int MakeOneFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 ? 0 : errno; }
bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
bool IsSeparator(char c) { return c == '/'; }
}  // namespace whole_file_internal

namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;
// A temporary file younger than this may be another game's write in progress.
constexpr time_t kLeftoverAge = 60;

std::string Shown(const std::string& path) { return "'" + PrintableText(path) + "'"; }

// What a link holds, or false with `error` set.
bool ReadLink(const std::string& link, std::string& target, std::string& error) {
  for (size_t size = 256; size <= 65536; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = readlink(link.c_str(), buffer.data(), size);
    if (length < 0) {
      error = "its link " + Shown(link) + " cannot be read: " + std::strerror(errno);
      return false;
    }
    if (static_cast<size_t>(length) < size) {
      target.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
  }
  error = "its link " + Shown(link) + " is too long";
  return false;
}

// From `path` along its links, if it is one, to the file they lead to: that is the file to write,
// and the links stay as they are. A link that leads nowhere yet leads to the file to make. Only a
// plain file is followed into: a link to a folder, a pipe or a device is not written through.
bool FollowLinks(std::string& path, std::string& error) {
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return true;
      error = Shown(path) + " cannot be looked at: " + std::strerror(errno);
      return false;
    }
    if (!S_ISLNK(status.st_mode)) {
      // The file itself, not linked, is replaced whatever it is; the rename says if it cannot be.
      if (links == 0 || S_ISREG(status.st_mode)) return true;
      error = "it leads to " + Shown(path) + ", which is not a plain file";
      return false;
    }
    if (links == kMostLinks) {
      error = "its links go round in a loop, or on too far";
      return false;
    }
    std::string target;
    if (!ReadLink(path, target, error)) return false;
    // A relative link is read from the folder that holds it.
    if (target.empty() || target[0] != '/') target = path.substr(0, path.rfind('/') + 1) + target;
    path = target;
  }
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

// The rename itself reaches the disk with the folder's own flush.
void FlushFolderOf(const std::string& path) {
  const size_t cut = path.rfind('/');
  const std::string folder = cut == 0 ? "/" : path.substr(0, cut);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

ReadResult ReadAtMost(const std::string& path, size_t most, std::string& text, std::string& error) {
  // What is no plain file is not even opened: opening a device may do something by itself.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    error = "it is not a plain file";
    return ReadResult::kUnreadable;
  }
  // Not blocking: a pipe put in the file's place since must not hold the start up either.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A file in a folder's place holds no file either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
    error = std::strerror(errno);
    return ReadResult::kUnreadable;
  }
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
      error = std::strerror(errno);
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

bool WriteWhole(const std::string& folder, const std::string& name, const std::string& text,
                std::string& error) {
  if (!MakeFolders(folder, error)) return false;
  std::string path = folder + name;
  if (!FollowLinks(path, error)) return false;
  // Where a link led elsewhere, the reason names the file there.
  const std::string at = path == folder + name ? "" : Shown(path) + ": ";
  // A name of its own, so that two games running at once never write into one temporary file:
  // the last one renamed is the whole file that stays.
  std::string temporary = path + ".XXXXXX" + std::string(kTemporaryEnd);
  const int fd = mkostemps(temporary.data(), static_cast<int>(kTemporaryEnd.size()), O_CLOEXEC);
  if (fd < 0) {
    error = at + std::strerror(errno);
    return false;
  }
  // A file the player made readable to others stays so.
  struct stat old {};
  if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 0777);
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  const int write_errno = errno;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    error = at + std::strerror(written ? errno : write_errno);
    unlink(temporary.c_str());
    return false;
  }
  FlushFolderOf(path);
  return true;
}

NewFileResult WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return NewFileResult::kTaken;
    error = std::strerror(errno);
    return NewFileResult::kFailed;
  }
  const bool written = WriteAll(fd, bytes);
  const int write_errno = errno;
  if (close(fd) != 0 || !written) {
    error = std::strerror(written ? errno : write_errno);
    unlink(path.c_str());
    return NewFileResult::kFailed;
  }
  return NewFileResult::kWritten;
}

void RemoveLeftovers(const std::string& folder, const std::string& name) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryName(entry->d_name, name)) continue;
    // Plain files only, never a link: what a link leads to is not the game's to remove.
    struct stat status {};
    if (fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_mtime > now - kLeftoverAge) continue;
    unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

}  // namespace korvela

#endif
