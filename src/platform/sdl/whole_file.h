// One small file of the game's data folder on the disk: read within a bound, written whole (a
// temporary file beside it, flushed, renamed over it), and what a write cut short left behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvela {

enum class ReadResult { kRead, kMissing, kUnreadable };

// At most `most` bytes of the file at `path` into `text`. A missing file is kMissing; one that is
// no plain file or cannot be read is kUnreadable, and `error` says why. Never blocks on a pipe.
ReadResult ReadAtMost(const std::string& path, size_t most, std::string& text, std::string& error);

// Makes `folder` (which ends in its separator) and whatever of its parents has gone, then writes
// `text` whole as the file `name` in it: a reader sees the old file or the new one, never a part.
// Where the file is a symbolic link (or a chain of them) the file it leads to is written, and the
// links stay; a link that leads to something other than a plain file is not followed. On failure
// `error` says why, printable, naming the path at fault where that is not the file itself.
bool WriteWhole(const std::string& folder, const std::string& name, const std::string& text,
                std::string& error);

// Removes from `folder` the temporary files of `name` that are older than a minute: those a
// writer stopped in the middle of its write (a kill, a power cut) left there. A younger one may be
// another game's write in progress; nothing else in the folder is touched.
void RemoveLeftovers(const std::string& folder, const std::string& name);

// The temporary files of `name` are called "NAME.X.tmp", X one to twenty letters and digits; the
// writer makes them so, and only such names are ever removed.
inline constexpr std::string_view kTemporaryEnd = ".tmp";
bool IsTemporaryName(std::string_view entry, std::string_view name);

// Writes `bytes` as a new file at `path`, made exclusively: where anything of that name stands (a
// file, a link, a folder), nothing is written and the answer is kTaken. A write that fails leaves
// no file behind, and `error` says why.
enum class NewFileResult { kWritten, kTaken, kFailed };
NewFileResult WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);

// What the writers of both systems share: making the folder with its parents, on top of the two
// calls each system gives.
namespace whole_file_internal {
// Makes the one folder `path` (no separator at its end): 0 if made, else the error's number.
int MakeOneFolder(const std::string& path);
// Whether `path` names a folder (following links).
bool IsFolder(const std::string& path);
// Whether `c` separates folders in a path.
bool IsSeparator(char c);
#ifdef _WIN32
// A path of Windows' own calls, UTF-16, in the UTF-8 that the rest of the program takes.
std::string Narrow(const wchar_t* wide);
#endif
}  // namespace whole_file_internal

// Makes `folder` and every missing parent, as `mkdir -p` does; false with `error` saying why,
// naming the part of the path that is a file where one stands in a folder's place.
bool MakeFolders(const std::string& folder, std::string& error);

}  // namespace korvela
