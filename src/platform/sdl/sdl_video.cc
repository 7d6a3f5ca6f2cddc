// Starting and ending SDL's video.
#include "platform/sdl/sdl_video.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace korvela {

SdlVideo::SdlVideo() {
  // The program's own main is the entry on every system: SDL's entry wrapper is not used.
  SDL_SetMainReady();
  started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!started_) {
    error_ = std::string("cannot start SDL: ") + SDL_GetError();
    return;
  }
  // Without gamepads the keyboard still plays: their subsystem failing stops nothing.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (!OnADisplay()) {
    SDL_Quit();
    started_ = false;
    error_ = "there is no display to open the window on";
  }
}

bool SdlVideo::OnADisplay() {
  // A driver the user names is obeyed, whatever it is: the tests run windows nobody sees.
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && chosen[0] != '\0') return true;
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
