// korvela_first_frame: waits until a pixel of the X screen shows a colour, and says when.
//
//   korvela_first_frame X Y RRGGBB TIMEOUT_MS
//
// It polls the root window's pixel every millisecond and prints the wall-clock time in
// milliseconds since the epoch at which the colour was first seen, so a script that noted the
// time it started a program gets the time to that program's first picture. Exit status 1 on
// timeout.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: korvela_first_frame X Y RRGGBB TIMEOUT_MS\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const unsigned long wanted = std::strtoul(argv[3], nullptr, 16);
  const long long deadline = NowMs() + std::atoll(argv[4]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "korvela_first_frame: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  while (NowMs() < deadline) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image != nullptr) {
      const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
      XDestroyImage(image);
      if (pixel == wanted) {
        std::printf("%lld\n", NowMs());
        XCloseDisplay(display);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  XCloseDisplay(display);
  return 1;
}
