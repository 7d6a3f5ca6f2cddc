// The whole file on Windows: UTF-16 paths, written through its links, a temporary file named after
// the process, _commit and MoveFileExW, and the temporary files a write cut short left found by
// their age.
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosting/outside_text.h"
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

ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Windows' own name for a file, without the prefix of its long form where the name needs none.
std::wstring WithoutLongPrefix(std::wstring path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\" + path.substr(7);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

// From `path`, if it is a link (or a chain of them), to the file it leads to, as Windows names it:
// that is the file to write, and the links stay. Only a plain file is followed into. Where
// nothing can be opened (no file yet, or a link that leads nowhere) the file is made at `path`.
bool FollowLinks(std::string& path, std::string& error) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  std::vector<wchar_t> name(32768);
  const DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool plain = GetFileType(file) == FILE_TYPE_DISK &&
                     GetFileInformationByHandle(file, &information) &&
                     (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(file);
  if (length == 0 || length >= name.size()) return true;
  const std::string target =
      whole_file_internal::Narrow(WithoutLongPrefix(std::wstring(name.data(), length)).c_str());
  // Paths differ in case and form alone for the same file: Windows' own name of an unlinked file
  // is the file itself.
  if (CompareStringOrdinal(Wide(target).c_str(), -1, Wide(path).c_str(), -1, TRUE) == CSTR_EQUAL) {
    return true;
  }
  if (!plain) {
    error = "it leads to '" + PrintableText(target) + "', which is not a plain file";
    return false;
  }
  path = target;
  return true;
}

}  // namespace

namespace whole_file_internal {
int MakeOneFolder(const std::string& path) { return _wmkdir(Wide(path).c_str()) == 0 ? 0 : errno; }
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
std::string Narrow(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length - 1));
  return utf8;
}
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
  std::string path = folder + name;
  if (!FollowLinks(path, error)) return false;
  // Where a link led elsewhere, the reason names the file there.
  const std::string at = path == folder + name ? "" : "'" + PrintableText(path) + "': ";
  // One writer a file in a process, and no two processes share an id while both run.
  const std::string temporary =
      path + "." + std::to_string(GetCurrentProcessId()) + std::string(kTemporaryEnd);
  const std::wstring wide_temporary = Wide(temporary);
  const int fd = _wopen(wide_temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = at + std::strerror(errno);
    return false;
  }
  const bool written = _write(fd, text.data(), static_cast<unsigned>(text.size())) ==
                           static_cast<int>(text.size()) &&
                       _commit(fd) == 0;
  const int write_errno = errno;
  _close(fd);
  if (!written) {
    _wunlink(wide_temporary.c_str());
    error = at + std::strerror(write_errno);
    return false;
  }
  if (!MoveFileExW(wide_temporary.c_str(), Wide(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = at + "it cannot be renamed into place (Windows error " +
            std::to_string(GetLastError()) + ")";
    _wunlink(wide_temporary.c_str());
    return false;
  }
  return true;
}

NewFileResult WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  const std::wstring wide = Wide(path);
  const int fd =
      _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    if (errno == EEXIST) return NewFileResult::kTaken;
    error = std::strerror(errno);
    return NewFileResult::kFailed;
  }
  const bool written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                       static_cast<int>(bytes.size());
  const int write_errno = errno;
  if (_close(fd) != 0 || !written) {
    error = std::strerror(written ? errno : write_errno);
    _wunlink(wide.c_str());
    return NewFileResult::kFailed;
  }
  return NewFileResult::kWritten;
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
    const std::string entry = whole_file_internal::Narrow(found.cFileName);
    if (!IsTemporaryName(entry, name) || Ticks(found.ftLastWriteTime) + kLeftoverAge > now) {
      continue;
    }
    DeleteFileW(Wide(folder + entry).c_str());
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

}  // namespace korvela

#endif
