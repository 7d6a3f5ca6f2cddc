// The only code of the program that calls Xlib: its error handlers, and the window's size held to
// its largest where no window manager holds it. SDL loads Xlib; the calls are found in that same
// library, without linking the program to it.
#include "platform/sdl/xlib_display.h"

#if defined(__unix__) && !defined(__ANDROID__) && __has_include(<X11/Xlib.h>) && \
    __has_include(<dlfcn.h>)
#define KORVELA_XLIB 1
#include <SDL_syswm.h>
#include <X11/Xatom.h>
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

// The calls of Xlib the program makes besides its handlers, found when the handlers are set.
struct XlibCalls {
  int (*sync)(Display*, Bool) = nullptr;
  Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
  int (*get_window_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                             unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
  Status (*get_window_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
  int (*select_input)(Display*, Window, long) = nullptr;

  bool found() const {
    return sync != nullptr && intern_atom != nullptr && get_window_property != nullptr &&
           free != nullptr && get_window_attributes != nullptr && select_input != nullptr;
  }
};
XlibCalls xlib_calls;

template <typename Call>
void Find(void* xlib, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(xlib, name));
}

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

// Whether a window manager says it runs: it names a window of its own on the root window. Read
// from the root alone, which always exists: a manager that ended and left its name counts.
bool WindowManagerRuns(Display* display, Window root) {
  const Atom check = xlib_calls.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const int status = xlib_calls.get_window_property(display, root, check, 0, 1, False, XA_WINDOW,
                                                    &type, &format, &count, &left, &data);
  if (data != nullptr) xlib_calls.free(data);
  return status == Success && type == XA_WINDOW && count == 1;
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
  Find(xlib, "XSync", xlib_calls.sync);
  Find(xlib, "XInternAtom", xlib_calls.intern_atom);
  Find(xlib, "XGetWindowProperty", xlib_calls.get_window_property);
  Find(xlib, "XFree", xlib_calls.free);
  Find(xlib, "XGetWindowAttributes", xlib_calls.get_window_attributes);
  Find(xlib, "XSelectInput", xlib_calls.select_input);
  // The library stays loaded as long as SDL holds it; this handle adds nothing to undo.
  dlclose(xlib);
#endif
}

void EndIfDisplayLost(SDL_Window* window) {
#if defined(KORVELA_XLIB)
  SDL_SysWMinfo info;
  if (xlib_calls.sync == nullptr || !FindX11Window(window, info)) return;
  // A round trip to the server: on a lost connection Xlib calls the handler, which ends the
  // program with its line.
  xlib_calls.sync(info.info.x11.display, False);
#else
  static_cast<void>(window);
#endif
}

bool TakeOthersResizes(SDL_Window* window) {
#if defined(KORVELA_XLIB)
  SDL_SysWMinfo info;
  if (!xlib_calls.found() || !FindX11Window(window, info)) return false;
  Display* const display = info.info.x11.display;
  const Window own = info.info.x11.window;
  XWindowAttributes attributes;
  if (xlib_calls.get_window_attributes(display, own, &attributes) == 0) return false;
  if (WindowManagerRuns(display, attributes.root)) return false;
  // Only one client can take a window's resizes: a client that took this new window's first
  // would be a protocol error, which the handler above takes.
  xlib_calls.select_input(display, own, attributes.your_event_mask | ResizeRedirectMask);
  xlib_calls.sync(display, False);
  return true;
#else
  static_cast<void>(window);
  return false;
#endif
}

std::optional<SDL_Point> ResizeAsked(const SDL_SysWMmsg& message) {
#if defined(KORVELA_XLIB)
  if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != ResizeRequest) {
    return std::nullopt;
  }
  const XResizeRequestEvent& request = message.msg.x11.event.xresizerequest;
  return SDL_Point{request.width, request.height};
#else
  static_cast<void>(message);
  return std::nullopt;
#endif
}

}  // namespace korvela
