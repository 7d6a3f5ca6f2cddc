// The Windows program's borrowed console; elsewhere there is none and nothing to do.
//
// A windowed Windows program has no console of its own, so what it prints (the help, the version,
// why it cannot start) would go nowhere when it is started from one: before main, each standard
// stream that leads nowhere is pointed at the console of the program that started it, if any.
// A stream redirected to a file or a pipe is kept as it is.
#include "platform/windows/windows_console.h"

#ifdef _WIN32

#include <windows.h>

#include <cstdio>

namespace korvela {
namespace {

bool borrowed = false;

bool LeadsNowhere(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

struct StartingConsole {
  StartingConsole() {
    const bool out = LeadsNowhere(STD_OUTPUT_HANDLE);
    const bool err = LeadsNowhere(STD_ERROR_HANDLE);
    if ((!out && !err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    borrowed = true;
    if (out) std::freopen("CONOUT$", "w", stdout);
    if (err) std::freopen("CONOUT$", "w", stderr);
  }
};

const StartingConsole starting_console;

}  // namespace

void ReleaseStartingConsole() {
  if (!borrowed) return;
  std::fflush(stdout);
  std::fflush(stderr);
  FreeConsole();
  borrowed = false;
}

}  // namespace korvela

#else

namespace korvela {

void ReleaseStartingConsole() {}

}  // namespace korvela

#endif
