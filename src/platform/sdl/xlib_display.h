// The display's errors and its loss end the program through its own path, never through Xlib's
// exit() while the game thread still runs; and the window's size as the X server holds it.
#pragma once

#include <SDL.h>

#include <optional>

namespace korvela {

// Where SDL's video runs on X, replaces Xlib's default handlers of protocol errors (a window
// destroyed by another client) and of a lost connection (the X server gone), which call exit()
// on the window's thread while the game thread is still drawing. Each writes one line to standard
// error and ends the process with status 1 at once, running no destructor. Nothing elsewhere.
void EndOnDisplayErrors();

// A message box that failed may have failed with the display (its process is forked and says
// nothing of it): where the window is on X and its connection is lost, ends the program as above,
// with the one line. Otherwise returns, and the box's failure is the box's alone.
void EndIfDisplayLost(SDL_Window* window);

// The window's size in pixels as the X server holds it at this moment, which another client may
// have changed before its event reaches SDL. Nothing where the window is not on X.
std::optional<SDL_Point> SizeOnDisplay(SDL_Window* window);

}  // namespace korvela
