// The whole file on Windows: UTF-16 paths, a temporary file named after the process, _commit and
// MoveFileExW, and the temporary files a write cut short left found by their age.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/whole_file.h"

namespace korvela {
namespace {

// A temporary file younger than this may be another game's write in progress: a minute, in the
// file times' 100 ns steps.
constexpr ULONGLONG kLeftoverAge = 60ULL * 10000000ULL;

// SDL names paths in UTF-8; Windows' own calls take them in UTF-16.
std::wstring Wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

std::string Narrow(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length - 1));
  return utf8;
}

ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

namespace whole_file_internal {
int MakeOneFolder(const std::string& path) { return _wmkdir(Wide(path).c_str()) == 0 ? 0 : errno; }
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
}  // namespace whole_file_internal

ReadResult ReadAtMost(const std::string& path, size_t most, std::string& text, std::string& error) {
  FILE* file = _wfopen(Wide(path).c_str(), L"rb");
  if (file == nullptr) {
    if (errno == ENOENT) return ReadResult::kMissing;
    error = std::strerror(errno);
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

bool WriteWhole(const std::string& folder, const std::string& name, const std::string& text,
                std::string& error) {
  if (!MakeFolders(folder, error)) return false;
  const std::string path = folder + name;
  // One writer a file in a process, and no two processes share an id while both run.
  const std::string temporary =
      path + "." + std::to_string(GetCurrentProcessId()) + std::string(kTemporaryEnd);
  const std::wstring wide_temporary = Wide(temporary);
  const int fd = _wopen(wide_temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = _write(fd, text.data(), static_cast<unsigned>(text.size())) ==
                           static_cast<int>(text.size()) &&
                       _commit(fd) == 0;
  const int write_errno = errno;
  _close(fd);
  if (!written) {
    _wunlink(wide_temporary.c_str());
    error = std::strerror(write_errno);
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

void RemoveLeftovers(const std::string& folder, const std::string& name) {
  WIN32_FIND_DATAW found;
  const HANDLE listing = FindFirstFileW(Wide(folder + name + ".*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const ULONGLONG now = Ticks(now_time);
  do {
    // Plain files only: never a folder, a link or another reparse point.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::string entry = Narrow(found.cFileName);
    if (!IsTemporaryName(entry, name) || Ticks(found.ftLastWriteTime) + kLeftoverAge > now) {
      continue;
    }
    DeleteFileW(Wide(folder + entry).c_str());
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

}  // namespace korvela

#endif
