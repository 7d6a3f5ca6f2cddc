// Starting and ending SDL's video.
#include "screen/sdl/sdl_video.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace korvela {

SdlVideo::SdlVideo() {
  // The program's own main is the entry on every system: SDL's entry wrapper is not used.
  SDL_SetMainReady();
  started_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!started_) error_ = std::string("cannot start SDL: ") + SDL_GetError();
}

SdlVideo::~SdlVideo() {
  if (started_) SDL_Quit();
}

}  // namespace korvela
