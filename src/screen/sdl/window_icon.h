// The window's icon.
#pragma once

#include <SDL.h>

namespace korvela {

// Gives the window the castle icon; a window without one works just as well.
void SetWindowIcon(SDL_Window* window);

}  // namespace korvela
