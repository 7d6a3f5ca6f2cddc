// The window's size: the size it opens at, the smallest and the largest it takes, and the switch
// between the window and fullscreen that Alt+Enter asks for.
#pragma once

#include <SDL.h>

#include "hosting/picture_fit.h"
#include "hosting/trace.h"

namespace korvela {

// How the window first opens.
struct WindowStart {
  // The window's size in multiples of the screen's 640 x 480.
  int scale = 1;
  // Without a scale asked for, a display that the system scales (Windows at 150 %, say) opens
  // the window at the display's own scaling: the scale above is only the default.
  bool scale_given = true;
  // How the picture fills the window and the screen.
  Scaling scaling = Scaling::kSharp;
  // Fullscreen on the whole desktop; Alt+Enter switches to the window and back.
  bool fullscreen = false;
  // The largest window in multiples of the screen, unless a display is larger still.
  int largest_scale = 8;
};

// The limits of one window's size, and its Alt+Enter presses not yet applied.
class WindowSize {
 public:
  // The window's first size: that of the scale asked for or, with none asked for, of the
  // display's own scaling where the system scales it and the window fits.
  static SDL_Point StartSize(const WindowStart& start);

  // Finds the largest window: the largest scale's, or the largest display's if that is larger.
  void FindLargest(int largest_scale);
  // Tells the window manager the smallest and the largest size the window takes.
  void KeepLimits(SDL_Window* window) const;
  // A window made larger than the largest size it takes is made that size again, unseen.
  bool ShrinkIfTooLarge(SDL_Window* window, const Trace& trace) const;

  // An Alt+Enter press, applied with the others of its batch of events.
  void CountFullscreenPress() { ++fullscreen_presses_; }
  // Once the events at hand are handled: the Alt+Enter presses among them switch once if they
  // were an odd number, never at all if even. Says whether the window switched.
  bool ApplyFullscreenPresses(SDL_Window* window, const Trace& trace);

 private:
  // The scale asked for, or the largest one whose window the display's usable area holds.
  static int FittingScale(int scale);
  void ToggleFullscreen(SDL_Window* window, const Trace& trace) const;

  // The largest window. Beyond it the renderer's buffers would grow past what it can draw (a
  // window of 32767 x 32767 stops it).
  int max_width_ = 0;
  int max_height_ = 0;
  // Alt+Enter presses handled since the last switch was applied.
  int fullscreen_presses_ = 0;
};

}  // namespace korvela
