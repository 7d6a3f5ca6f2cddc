// Starting and ending SDL's video.
#include "platform/sdl/sdl_video.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <string_view>

#include "hosting/outside_text.h"
#include "platform/sdl/xlib_display.h"

namespace korvela {
namespace {

bool IsEmpty(const char* value) { return value == nullptr || value[0] == '\0'; }

}  // namespace

std::string SdlError() { return PrintableText(SDL_GetError()); }

SdlVideo::SdlVideo() {
  // The program's own main is the entry on every system: SDL's entry wrapper is not used.
  SDL_SetMainReady();
  LeaveOutUnreachableWayland();
  started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!started_) {
    // SDL's error may quote what the environment named, such as SDL_VIDEODRIVER.
    error_ = "cannot start SDL: " + SdlError();
    return;
  }
  if (!OnADisplay()) {
    SDL_Quit();
    started_ = false;
    error_ = "there is no display to open the window on";
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string_view(driver) == "x11") EndOnDisplayErrors();
}

void SdlVideo::LeaveOutUnreachableWayland() {
  // A driver the user names is tried as named.
  if (!IsEmpty(SDL_getenv("SDL_VIDEODRIVER"))) return;
  // Wayland's library finds its compositor by WAYLAND_SOCKET, an absolute WAYLAND_DISPLAY or the
  // runtime folder; with none of them it cannot reach one, and its probe would only print an
  // error of its own before the program's line.
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  if (!IsEmpty(SDL_getenv("WAYLAND_SOCKET")) || !IsEmpty(SDL_getenv("XDG_RUNTIME_DIR")) ||
      (!IsEmpty(display) && display[0] == '/')) {
    return;
  }
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name == nullptr || std::string_view(name) == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  // SDL tries the drivers of the list in its order, the same as its own without the hint.
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

bool SdlVideo::OnADisplay() {
  // A driver the user names is obeyed, whatever it is: the tests run windows nobody sees.
  if (!IsEmpty(SDL_getenv("SDL_VIDEODRIVER"))) return true;
  // With no display to reach SDL falls back to drivers that show nothing, and the game would run
  // unseen until it is killed.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  return name != "offscreen" && name != "dummy";
}

SdlVideo::~SdlVideo() {
  if (started_) SDL_Quit();
}

}  // namespace korvela
