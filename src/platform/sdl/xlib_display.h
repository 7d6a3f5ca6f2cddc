// The display's errors and its loss end the program through its own path, never through Xlib's
// exit() while the game thread still runs; and, where no window manager runs, the other clients'
// resizes of the window taken as requests.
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

// Where the window is on X and no window manager runs, nothing keeps another client from making
// the window larger than it takes (as large as 32767 x 32767, whose picture of 4 GB Mesa's OpenGL
// on the processor cannot send: libxcb aborts the program). From now on the server does not
// resize the window for another client, and sends the program a request instead, which SDL
// hands on as an SDL_SYSWMEVENT once those are enabled. Says whether it does.
bool TakeOthersResizes(SDL_Window* window);

// The size another client asked the window to take, where `message` is such a request.
std::optional<SDL_Point> ResizeAsked(const SDL_SysWMmsg& message);

}  // namespace korvela
