// The only code of the program that calls Xlib: its error handlers, and the window's size asked of
// the server itself. SDL loads Xlib; the calls are found in that same library, without linking the
// program to it.
#include "platform/sdl/xlib_display.h"

#if defined(__unix__) && !defined(__ANDROID__) && __has_include(<X11/Xlib.h>) && \
    __has_include(<dlfcn.h>)
#define KORVELA_XLIB 1
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace korvela {
namespace {

#if defined(KORVELA_XLIB)
// The status of every way the program cannot go on with its window.
constexpr int kDisplayFailedStatus = 1;

// The process that set the handlers. SDL shows its message box in a process of its own, forked
// from the program, which inherits them: that one ends without a word, and the program, which
// sees its box fail, tells whether its own display is gone.
pid_t handlers_owner = 0;

// Found once the handlers are set: the window's size is asked before every present.
using GeometryGetter = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                                  unsigned*, unsigned*);
GeometryGetter get_geometry = nullptr;

// SDL's connection to the display and the window's id there, where the window is on X.
bool FindX11Window(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return handlers_owner != 0 && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// The line goes out with write(), which needs no lock that a thread stopped mid-print could
// hold, and the process ends with _exit(): no destructor runs under the game thread.
[[noreturn]] void EndWithLine(const char* line, int length) {
  if (length > 0 && getpid() == handlers_owner) {
    const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
    static_cast<void>(written);
  }
  _exit(kDisplayFailedStatus);
}

int OnProtocolError(Display*, XErrorEvent* error) {
  char line[128];
  const int length = std::snprintf(
      line, sizeof line, "korvela: the display refused a request (error %d, request %d)\n",
      error->error_code, error->request_code);
  EndWithLine(line, length < static_cast<int>(sizeof line) ? length : sizeof line - 1);
}

int OnConnectionLost(Display*) {
  constexpr char kLine[] = "korvela: the connection to the display was lost\n";
  EndWithLine(kLine, sizeof kLine - 1);
}
#endif

}  // namespace

void EndOnDisplayErrors() {
#if defined(KORVELA_XLIB)
  // Only a library already loaded (by SDL's X driver) is taken; none is loaded for this.
  void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using ErrorSetter = XErrorHandler (*)(XErrorHandler);
  using LossSetter = XIOErrorHandler (*)(XIOErrorHandler);
  const auto set_error = reinterpret_cast<ErrorSetter>(dlsym(xlib, "XSetErrorHandler"));
  const auto set_loss = reinterpret_cast<LossSetter>(dlsym(xlib, "XSetIOErrorHandler"));
  handlers_owner = getpid();
  if (set_error != nullptr) set_error(OnProtocolError);
  if (set_loss != nullptr) set_loss(OnConnectionLost);
  get_geometry = reinterpret_cast<GeometryGetter>(dlsym(xlib, "XGetGeometry"));
  // The library stays loaded as long as SDL holds it; this handle adds nothing to undo.
  dlclose(xlib);
#endif
}

void EndIfDisplayLost(SDL_Window* window) {
#if defined(KORVELA_XLIB)
  SDL_SysWMinfo info;
  if (!FindX11Window(window, info)) return;
  void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Sync = int (*)(Display*, Bool);
  const auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
  // A round trip to the server: on a lost connection Xlib calls the handler, which ends the
  // program with its line.
  if (sync != nullptr) sync(info.info.x11.display, False);
  dlclose(xlib);
#else
  static_cast<void>(window);
#endif
}

std::optional<SDL_Point> SizeOnDisplay(SDL_Window* window) {
#if defined(KORVELA_XLIB)
  SDL_SysWMinfo info;
  if (get_geometry == nullptr || !FindX11Window(window, info)) return std::nullopt;
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  // A round trip: the server answers with the size it holds now, past every event still on its
  // way. A window destroyed meanwhile is a protocol error, which the handler above takes.
  if (get_geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                   &border, &depth) == 0) {
    return std::nullopt;
  }
  return SDL_Point{static_cast<int>(width), static_cast<int>(height)};
#else
  static_cast<void>(window);
  return std::nullopt;
#endif
}

}  // namespace korvela
