// The window on the main thread: events, keys (the keyboard's and the gamepads') and their
// repeat, presenting the picture, the error report's message box.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosting/pacing.h"
#include "hosting/picture_fit.h"
#include "hosting/trace.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/window_present.h"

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

class SdlWindow {
 public:
  // The window's trace is asked for with KORVELA_TRACE and written to standard error, unless one
  // is given.
  SdlWindow();
  explicit SdlWindow(Trace trace);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window captioned "Untitled" at `start.scale` times 640 x 480, or at the largest
  // scale the display's usable area holds (saying so on standard error); on failure says why in
  // `error`.
  bool Open(const WindowStart& start, std::string& error);
  // The window's icon: a square of palette indices, `size` pixels wide, row by row.
  void SetIcon(const uint8_t* indices, int size);
  // The window's trace, which its host writes to as well.
  const Trace& trace() const { return trace_; }

  // Whether a signal asked the program to end (SIGINT, SIGTERM, SIGHUP): read by the window on
  // every turn of its loop. Safe to call on any thread.
  using EndAsked = bool (*)();

  // Runs the window until the game thread has ended, whatever ended it. Once `end_asked` says
  // so, the game ends as for a close. Its first present, at once, shows the freshest copy the game
  // has given; the gamepads start right after it.
  void Run(SdlHost& host, EndAsked end_asked = nullptr);

 private:
  // Waits for events until the next thing the window must do (a copy, a repeat, a second look
  // for a late copy), and handles every event that came.
  void TakeEvents(SdlHost& host);
  // At the copy's moment: presents the copy the game gave, and looks again a little later for
  // one that is late.
  void PresentCopies(SdlHost& host);
  void Handle(const SDL_Event& event, SdlHost& host);
  void HandleKeyDown(const SDL_KeyboardEvent& event, SdlHost& host);
  void HandleWindowEvent(const SDL_WindowEvent& event, SdlHost& host);
  // Tells the host whether the window can be seen, from its flags, and when the next copy is.
  void UpdateVisibility(SdlHost& host);
  // Presents the copy the game gave, if there is a fresh one.
  bool TakeAndPresent(SdlHost& host);
  void ShowErrorReport(SdlHost& host);
  // A signal that asked for the end closes the game as a close of the window does.
  void TakeEndSignal(SdlHost& host);
  void ToggleFullscreen();
  // Once the events at hand are handled: the Alt+Enter presses among them switch once if they
  // were an odd number, never at all if even.
  void ApplyFullscreenPresses();
  // Tells the window manager the smallest and the largest size the window takes.
  void KeepSizeLimits();
  // A window made larger than the largest size it takes is made that size again, unseen.
  bool ShrinkIfTooLarge();

  // Puts the rows of the pixels that changed into the texture and presents it. The texture keeps
  // the rest from the copies before.
  void Present(const RowSet& rows);
  // Shows the texture again, after an expose or a change of size.
  void Redraw();

  // The scale asked for, or the largest one whose window the display's usable area holds.
  static int FittingScale(int scale);
  // The window's first size: that of the scale asked for or, with none asked for, of the
  // display's own scaling where the system scales it and the window fits.
  static SDL_Point StartSize(const WindowStart& start);
  // An event's time on the clock of SDL_GetTicks64.
  static uint64_t EventTime(Uint32 timestamp);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The copy on the screen, as the texture takes it: black until the game gives one.
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kPixelCount, 0xFF000000);
  Trace trace_;
  // The picture's way from its texture to the window.
  WindowPresent present_{trace_};
  EndAsked end_asked_ = nullptr;
  // The largest window: the largest scale's, or the largest display's if that is larger. Beyond it
  // the renderer's buffers would grow past what it can draw (a window of 32767 x 32767 stops it).
  int max_width_ = 0;
  int max_height_ = 0;
  // Alt+Enter presses handled since the last switch was applied.
  int fullscreen_presses_ = 0;
  // Its gamepads press keys as the keyboard does.
  Gamepads gamepads_{trace_};
  // The next copy, on the steady clock, and whether a copy could be seen.
  PaceTime next_copy_{0};
  bool visible_ = true;
  // A copy that was not there at its moment is looked for once more, this soon after.
  bool looking_again_ = false;
  PaceTime look_again_at_{0};
};

}  // namespace korvela
