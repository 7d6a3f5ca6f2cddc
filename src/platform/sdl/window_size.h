// The window's size: the size it opens at, the smallest and the largest it takes, and the switch
// between the window and fullscreen that Alt+Enter asks for.
#pragma once

#include <SDL.h>

#include <optional>

#include "hosting/picture_fit.h"
#include "hosting/trace.h"
#include "hosting/window_settings.h"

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
  // The window as the last run left it: its size, taken where no scale is given, and its place.
  // Both are brought onto the displays there are now.
  std::optional<ScreenSize> kept_size;
  std::optional<ScreenPoint> kept_position;
};

// The limits of one window's size, its Alt+Enter presses not yet applied, and its shape as the
// player leaves it.
class WindowSize {
 public:
  // The window's first size and place: the kept size where no scale is asked for, else that of
  // the scale asked for or, with none, of the display's own scaling where the system scales it;
  // at the kept place, or centred (SDL_WINDOWPOS_CENTERED_DISPLAY). Either is brought onto the
  // displays there are (FitWindowToDisplays).
  static SDL_Rect StartBounds(const WindowStart& start);

  // The window as it opened (`bounds` from StartBounds), for its kept settings.
  void Opened(const SDL_Rect& bounds, const WindowStart& start);
  // After a change of size, place or mode: the settings take the window as it is now, its size and
  // place only while it is not fullscreen.
  void NoteShape(SDL_Window* window);
  // The window as the player would leave it now.
  const WindowSettings& settings() const { return settings_; }

  // Finds the largest window: the largest scale's, or the largest display's if that is larger.
  void FindLargest(int largest_scale);
  // Tells the window manager the smallest and the largest size the window takes.
  void KeepLimits(SDL_Window* window) const;
  // A window made larger than the largest size it takes is made that size again, unseen.
  bool ShrinkIfTooLarge(SDL_Window* window, const Trace& trace) const;
  // Another client asked the window to take `asked` (where the program takes such requests, with
  // no window manager): it takes that size, kept to the largest. A fullscreen window keeps filling
  // its display.
  void GrantResize(SDL_Window* window, SDL_Point asked, const Trace& trace) const;

  // An Alt+Enter press, applied with the others of its batch of events.
  void CountFullscreenPress() { ++fullscreen_presses_; }
  // Once the events at hand are handled: the Alt+Enter presses among them switch once if they
  // were an odd number, never at all if even. Says whether the window switched.
  bool ApplyFullscreenPresses(SDL_Window* window, const Trace& trace);

 private:
  // The scale asked for, or the largest one whose window the display's usable area holds.
  static int FittingScale(int scale);
  // The size of the scale asked for, or of the display's own scaling.
  static SDL_Point ScaledSize(const WindowStart& start);
  // Once the window manager has said how large the window's frame is: a window of a kept size
  // whose frame does not fit the usable area is brought down and put on it, frame and all.
  void FitFrame(SDL_Window* window);
  void ToggleFullscreen(SDL_Window* window, const Trace& trace) const;
  // `size`, made no larger than the largest size in either direction.
  SDL_Point KeptToLargest(SDL_Point size) const;

  // The largest window. Beyond it the renderer's buffers would grow past what it can draw (a
  // window of 32767 x 32767 stops it).
  int max_width_ = 0;
  int max_height_ = 0;
  // Alt+Enter presses handled since the last switch was applied.
  int fullscreen_presses_ = 0;
  WindowSettings settings_;
  // A window opened at a kept size whose frame is still to be fitted to the usable area.
  bool frame_to_fit_ = false;
};

}  // namespace korvela
