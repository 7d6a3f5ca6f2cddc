// The end-to-end suite's display that cannot draw: loaded into the program ahead of SDL
// (LD_PRELOAD), it takes the place of SDL's renderer, which then cannot be made in any way.
#include <SDL.h>

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* /*window*/, int /*index*/,
                                            Uint32 /*flags*/) {
  SDL_SetError("no renderer on this display");
  return nullptr;
}
