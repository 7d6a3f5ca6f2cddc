// The end-to-end suite's X helper: closes a window the way a window manager does, destroys one as
// any client may, and opens a plain window that can take the focus away from the game.
//
//   e2e_x11 close WINDOW_ID   sends WM_DELETE_WINDOW to the window
//   e2e_x11 destroy WINDOW_ID destroys the window from this other client
//   e2e_x11 window            maps a 100 x 100 window named "e2e-other", prints its id and stays
//                             until its standard input ends
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int Close(Display* display, Window window) {
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XEvent event;
  std::memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  if (XSendEvent(display, window, False, NoEventMask, &event) == 0) return 1;
  XSync(display, False);
  return 0;
}

int Destroy(Display* display, Window window) {
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

int OtherWindow(Display* display) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0,
                                            BlackPixel(display, 0), WhitePixel(display, 0));
  XStoreName(display, window, "e2e-other");
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  // Held open until the suite is done with it.
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: e2e_x11 close|destroy WINDOW_ID | e2e_x11 window\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "e2e_x11: cannot open the display\n");
    return 2;
  }
  int status = 2;
  if (std::strcmp(argv[1], "close") == 0 && argc == 3) {
    status = Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  } else if (std::strcmp(argv[1], "destroy") == 0 && argc == 3) {
    status = Destroy(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  } else if (std::strcmp(argv[1], "window") == 0) {
    status = OtherWindow(display);
  }
  XCloseDisplay(display);
  return status;
}
