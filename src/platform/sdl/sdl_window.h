// The window on the main thread: events, keys and their repeat, presenting the picture, the
// error report's message box.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosting/key_repeat.h"
#include "hosting/pacing.h"
#include "machine/picture.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/trace.h"

namespace korvela {

// How the window first opens.
struct WindowStart {
  // The window's size in multiples of the screen's 640 x 480.
  int scale = 1;
  // Fullscreen on the whole desktop; Alt+Enter switches to the window and back.
  bool fullscreen = false;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window captioned "Untitled" at `start.scale` times 640 x 480, or at the largest
  // scale the display's usable area holds (saying so on standard error); on failure says why in
  // `error`.
  bool Open(const WindowStart& start, std::string& error);
  // The window's icon: a square of palette indices, `size` pixels wide, row by row.
  void SetIcon(const uint8_t* indices, int size);

  // Runs the window until the game thread has ended, whatever ended it.
  void Run(SdlHost& host);

 private:
  void Handle(const SDL_Event& event, SdlHost& host);
  void HandleKeyDown(const SDL_KeyboardEvent& event, SdlHost& host);
  void HandleWindowEvent(const SDL_WindowEvent& event, SdlHost& host);
  // Tells the host whether the window can be seen, from its flags, and when the next copy is.
  void UpdateVisibility(SdlHost& host);
  // Presents the copy the game gave, if there is a fresh one.
  bool TakeAndPresent(SdlHost& host);
  // Gives the key buffer the repeats of the held key that fall due up to `time`.
  void PressRepeats(uint64_t time, SdlHost& host);
  // The held key went up or the window lost the focus at `time`: the repeat ends there.
  void EndRepeat(uint64_t time, const char* why, SdlHost& host);
  void ShowErrorReport(SdlHost& host);
  void ToggleFullscreen();

  void Present(const PixelArray& frame);
  // Shows the last frame again, after an expose or a change of size.
  void Redraw();

  // The scale asked for, or the largest one whose window the display's usable area holds.
  static int FittingScale(int scale);
  // An event's time on the clock of SDL_GetTicks64.
  static uint64_t EventTime(Uint32 timestamp);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  PixelArray frame_{};
  std::vector<uint32_t> argb_;
  KeyRepeat repeat_;
  Trace trace_;
  // The next copy, on the steady clock; whether a copy could be seen; the count of keys whose
  // pass the last presented copy shows.
  PaceTime next_copy_{0};
  bool visible_ = true;
  uint64_t keys_shown_ = 0;
};

}  // namespace korvela
