// The window on the main thread: events, keys (the keyboard's and the gamepads') and their
// repeat, presenting the picture, the error report's message box. Opening, the loop and the
// presents are in sdl_window.cc, the events in window_events.cc, the size in window_size.h.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosting/pacing.h"
#include "hosting/picture_fit.h"
#include "hosting/trace.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/picture_saver.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/settings_file.h"
#include "platform/sdl/window_present.h"
#include "platform/sdl/window_size.h"

namespace korvela {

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
  // Before Run: F12 hands the picture shown to `saver`. Without one, F12 does nothing.
  void SavePicturesWith(PictureSaver* saver) { pictures_ = saver; }
  // Before Run: every change of the window's size, place or mode is kept in `file`.
  void KeepSettingsIn(SettingsFile* file) { settings_file_ = file; }
  // The window as the player would leave it now: fullscreen or not, its size and place as a
  // window, its scaling.
  const WindowSettings& settings() const { return size_.settings(); }

  // Whether a signal asked the program to end (SIGINT, SIGTERM, SIGHUP): read by the window on
  // every turn of its loop. Safe to call on any thread.
  using EndAsked = bool (*)();

  // Runs the window until the game thread has ended, whatever ended it. Once `end_asked` says
  // so, the game ends as for a close. Its first present, at once, shows the freshest copy the game
  // has given; the gamepads start right after it.
  void Run(SdlHost& host, EndAsked end_asked = nullptr);

 private:
  // At the copy's moment: presents the copy the game gave, and tries again a little later for
  // one that is late.
  void PresentCopies(SdlHost& host);
  // Presents the copy the game gave, if there is a fresh one.
  bool TakeAndPresent(SdlHost& host);
  // Tells the host whether the window can be seen, from its flags, and when the next copy is.
  void UpdateVisibility(SdlHost& host);
  // Shows the copy whose rows `rows` changed: the texture takes those rows, and keeps the rest
  // from the copies before.
  void Present(const RowSet& rows);
  // Shows the copy again, after an expose or a change of size.
  void Redraw();

  // The events (window_events.cc). Waits for events until the next thing the window must do (a
  // copy, a repeat, a second try for a late copy), and handles every event that came.
  void TakeEvents(SdlHost& host);
  void Handle(const SDL_Event& event, SdlHost& host);
  void HandleKeyDown(const SDL_KeyboardEvent& event, SdlHost& host);
  void HandleWindowEvent(const SDL_WindowEvent& event, SdlHost& host);
  void ShowErrorReport(SdlHost& host);
  // A signal that asked for the end closes the game as a close of the window does.
  void TakeEndSignal(SdlHost& host);
  // An event's time on the clock of SDL_GetTicks64.
  static uint64_t EventTime(Uint32 timestamp);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The copy on the screen, as the texture takes it: black until the game gives one.
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kPixelCount, 0xFF000000);
  Trace trace_;
  // The copy's way to the window, through a texture of its own.
  WindowPresent present_{trace_};
  EndAsked end_asked_ = nullptr;
  // The limits of its size, and the Alt+Enter presses not yet applied.
  WindowSize size_;
  // Its gamepads press keys as the keyboard does.
  Gamepads gamepads_{trace_};
  // Where F12 sends the picture shown, and where the window's shape is kept.
  PictureSaver* pictures_ = nullptr;
  SettingsFile* settings_file_ = nullptr;
  // The events at hand changed the window's size, place or mode.
  bool shape_changed_ = false;
  // The next copy, on the steady clock, and whether a copy could be seen.
  PaceTime next_copy_{0};
  bool visible_ = true;
  // A copy that was not there at its moment is tried for once more, this soon after.
  bool trying_again_ = false;
  PaceTime second_try_at_{0};
};

}  // namespace korvela
