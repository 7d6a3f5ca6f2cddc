// The window's main loop: events, the key repeat, presenting copies of the picture on a
// deadline, and the error report's message box.
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "hosting/pixel_conversion.h"
#include "platform/sdl/key_translation.h"

namespace korvela {
namespace {

// The game answers a request at its next service call, within microseconds; the window looks
// for the copy this much later.
constexpr PaceTime kTakeDelay = std::chrono::milliseconds(2);

constexpr int kPitch = kScreenWidth * 4;

// The ids of the error report's buttons.
constexpr int kNoButton = 0;
constexpr int kYesButton = 1;

// After the error box closes: how long without events counts as all delivered, and the longest
// the game is kept waiting for that.
constexpr int kQuietMs = 30;
constexpr uint64_t kDrainLimitMs = 300;

bool IsEnter(SDL_Keycode keycode) { return keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER; }

const char* AnswerName(ErrorAnswer answer, int button) {
  switch (answer) {
    case ErrorAnswer::kNo:
      return "no";
    case ErrorAnswer::kUnavailable:
      return "unavailable";
    case ErrorAnswer::kYes:
      break;
  }
  return button == kYesButton ? "yes" : "closed";
}

}  // namespace

SdlWindow::~SdlWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlWindow::Open(const WindowStart& start, std::string& error) {
  // Whole pixels only: every screen pixel becomes a square block, letterboxed at 4:3.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const int scale = FittingScale(start.scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  // Fullscreen from the start; the window's own size is the one Alt+Enter returns to.
  if (start.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Hidden until the renderer is made: making it may replace the window with another one.
  window_ = SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             scale * kScreenWidth, scale * kScreenHeight, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // Smaller than the screen would leave no whole-pixel scale to show it at.
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);

  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // The game reads key presses, not typed text.
  SDL_StopTextInput();
  argb_.resize(kPixelCount);
  SDL_ShowWindow(window_);
  Present(frame_);
  if (trace_.enabled()) {
    trace_.Line(SDL_GetTicks64(), "window " + std::to_string(scale * kScreenWidth) + " x " +
                                      std::to_string(scale * kScreenHeight) +
                                      (start.fullscreen ? ", fullscreen" : ""));
  }
  return true;
}

int SdlWindow::FittingScale(int scale) {
  // The window opens centred on the first display.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return scale;
  const int fitting = std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
  if (scale <= fitting) return scale;
  std::fprintf(stderr,
               "korvela: a window at scale %d does not fit the display's %d x %d; it opens at "
               "scale %d, %d x %d\n",
               scale, usable.w, usable.h, fitting, fitting * kScreenWidth, fitting * kScreenHeight);
  return fitting;
}

void SdlWindow::SetIcon(const uint8_t* indices, int size) {
  std::vector<uint32_t> argb(static_cast<size_t>(size) * size);
  ConvertPixels(indices, size * size, argb.data(), PixelOrder::kArgb8888);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  // A window without an icon works just as well.
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlWindow::Run(SdlHost& host) {
  if (trace_.enabled()) {
    // The trace's clock against the wall clock, so that a script can time a key from outside.
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    trace_.Line(SDL_GetTicks64(), "wall clock " + std::to_string(wall.count()));
  }
  // The deadline advances by whole intervals, so the copies keep their pace however late a
  // wake-up comes. It is on the steady clock that the game paces itself by.
  next_copy_ = PaceNow() + kCopyInterval;
  UpdateVisibility(host);
  // When to look for the copy just asked for (none awaited when not awaiting).
  bool awaiting = false;
  PaceTime take_at{0};
  while (!host.game_ended()) {
    PaceTime now = PaceNow();
    PaceTime deadline = next_copy_;
    if (awaiting && take_at < deadline) deadline = take_at;
    // Whole milliseconds, rounded up: the window wakes just after the copy is due, when a paced
    // game has already given it.
    int64_t wait_ms = deadline > now ? (deadline - now + std::chrono::microseconds(999)) /
                                           std::chrono::milliseconds(1)
                                     : 0;
    if (repeat_.active()) {
      const uint64_t ticks = SDL_GetTicks64();
      const uint64_t due = repeat_.next_due();
      wait_ms = std::min<int64_t>(wait_ms, due > ticks ? static_cast<int64_t>(due - ticks) : 0);
    }

    SDL_Event event;
    const bool got_event = wait_ms > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms))
                                       : SDL_PollEvent(&event);
    if (got_event) {
      Handle(event, host);
      while (SDL_PollEvent(&event)) Handle(event, host);
    }

    PressRepeats(SDL_GetTicks64(), host);
    now = PaceNow();
    if (now >= next_copy_) {
      while (next_copy_ <= now) next_copy_ += kCopyInterval;
      host.schedule().Publish(next_copy_, visible_);
      // Nothing is copied for a window that cannot be seen. A paced game has given the copy by
      // now; otherwise the window asks for it.
      if (visible_ && !TakeAndPresent(host)) {
        host.exchange().RequestCopy();
        // A game thread sleeping in a wait answers the request when it wakes.
        host.Keys().Notify();
        awaiting = true;
        take_at = now + kTakeDelay;
      }
    }
    if (awaiting && TakeAndPresent(host)) {
      awaiting = false;
    } else if (awaiting && now >= take_at) {
      // The game is inside a long step; its copy is shown after the next request.
      awaiting = false;
    }
  }
  // How the game went with its rests, for a check of the pacing that needs no clock.
  if (trace_.enabled()) trace_.Line(SDL_GetTicks64(), "game rested " + std::to_string(host.rests()));
}

bool SdlWindow::TakeAndPresent(SdlHost& host) {
  uint64_t keys_handled = 0;
  if (!host.exchange().TakeFresh(frame_, keys_handled)) return false;
  Present(frame_);
  if (keys_handled != keys_shown_) {
    keys_shown_ = keys_handled;
    // The first copy on the screen that shows the pass of a key: the latency's end.
    if (trace_.enabled()) {
      trace_.Line(SDL_GetTicks64(), "presented keys " + std::to_string(keys_handled));
    }
  }
  return true;
}

void SdlWindow::UpdateVisibility(SdlHost& host) {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  const bool visible = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
  const bool changed = visible != visible_;
  visible_ = visible;
  host.schedule().Publish(next_copy_, visible_);
  if (!changed) return;
  trace_.Line(SDL_GetTicks64(), visible ? "window seen" : "window unseen");
  // A resting game hears of it at once.
  host.Keys().Notify();
}

void SdlWindow::Handle(const SDL_Event& event, SdlHost& host) {
  switch (event.type) {
    case SDL_QUIT:
      host.RequestClose();
      return;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key, host);
      return;
    case SDL_KEYUP:
      if (repeat_.Holds(event.key.keysym.sym))
        EndRepeat(EventTime(event.key.timestamp), "release", host);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        EndRepeat(EventTime(event.window.timestamp), "focus lost", host);
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        host.RequestClose();
      } else {
        HandleWindowEvent(event.window, host);
      }
      return;
    default:
      if (host.IsReportEvent(event)) ShowErrorReport(host);
      return;
  }
}

void SdlWindow::HandleKeyDown(const SDL_KeyboardEvent& event, SdlHost& host) {
  // The program makes its own repeat; the system's repeat events are not presses.
  const uint64_t time = EventTime(event.timestamp);
  if (event.repeat != 0) {
    trace_.Line(time, "system repeat ignored");
    return;
  }
  // Another key going down ends the repeat of the one held before.
  PressRepeats(time, host);
  repeat_.Stop();

  const SDL_Keycode keycode = event.keysym.sym;
  if (IsEnter(keycode) && (event.keysym.mod & KMOD_ALT) != 0) {
    // The window's own key: it never reaches the game.
    ToggleFullscreen();
    return;
  }
  const Translation translation = TranslateKey(keycode, event.keysym.mod);
  if (IsModifierKey(keycode) || translation.kind == PressKind::kWithoutKey) {
    host.Keys().PressWithoutKey();
    trace_.Line(time, "press without key");
    return;
  }
  trace_.KeyPress(time, translation.key, host.Keys().Press(translation.key), false);
  repeat_.Start(keycode, translation.key, time);
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event, SdlHost& host) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      // Whether a copy can reach the screen at all: a paced game rests while none can.
      UpdateVisibility(host);
      return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      // X keeps no copy of the window's content: what was covered must be drawn again.
      UpdateVisibility(host);
      Redraw();
      return;
    default:
      return;
  }
}

void SdlWindow::PressRepeats(uint64_t time, SdlHost& host) {
  uint64_t due = repeat_.next_due();
  const int count = repeat_.TakeDue(time);
  for (int i = 0; i < count; ++i, due += KeyRepeat::kIntervalMs) {
    trace_.KeyPress(due, repeat_.key(), host.Keys().Press(repeat_.key()), true);
  }
}

void SdlWindow::EndRepeat(uint64_t time, const char* why, SdlHost& host) {
  PressRepeats(time, host);
  repeat_.Stop();
  trace_.Line(time, why);
}

void SdlWindow::ShowErrorReport(SdlHost& host) {
  const std::optional<ErrorReport> report = host.PendingReport();
  // After a close the game thread stops waiting for its answer by itself.
  if (!report || host.closing()) return;
  // The box takes the player's attention: a key held when it opens does not go on repeating.
  repeat_.Stop();

  const std::string title = report->Title();
  const std::string text = report->Text();
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYesButton, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNoButton, "No"},
  };
  const SDL_MessageBoxData box = {
      SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
      window_,
      title.c_str(),
      text.c_str(),
      SDL_arraysize(buttons),
      buttons,
      nullptr,
  };
  int button = -1;
  ErrorAnswer answer = ErrorAnswer::kYes;
  if (SDL_ShowMessageBox(&box, &button) != 0) {
    std::fprintf(stderr, "korvela: the error report cannot be shown: %s\n", SDL_GetError());
    answer = ErrorAnswer::kUnavailable;
  } else if (button == kNoButton) {
    answer = ErrorAnswer::kNo;
  }
  // A box closed without a button (-1) counts as Yes: the player loses nothing by it.
  if (trace_.enabled()) {
    trace_.Line(SDL_GetTicks64(), "report " + title);
    trace_.Line(SDL_GetTicks64(), "report text " + text);
    trace_.Line(SDL_GetTicks64(), std::string("answer ") + AnswerName(answer, button));
  }

  // Keys typed while the box was open reach the buffer before the game goes on, in their order.
  // The display may still be handing them over when the box closes, so the window takes events
  // until a short quiet spell (within a bound, should keys keep coming).
  const uint64_t drain_end = SDL_GetTicks64() + kDrainLimitMs;
  SDL_Event event;
  while (SDL_GetTicks64() < drain_end && SDL_WaitEventTimeout(&event, kQuietMs)) {
    Handle(event, host);
  }
  host.AnswerReport(answer);
}

void SdlWindow::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  trace_.Line(SDL_GetTicks64(), fullscreen ? "fullscreen off" : "fullscreen on");
  Redraw();
}

void SdlWindow::Present(const PixelArray& frame) {
  ConvertPixels(frame, argb_.data(), PixelOrder::kArgb8888);
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), kPitch);
  Redraw();
}

void SdlWindow::Redraw() {
  // The bars around a letterboxed picture are black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

uint64_t SdlWindow::EventTime(Uint32 timestamp) {
  const uint64_t now = SDL_GetTicks64();
  // The event's 32-bit stamp lies a little before now; the difference survives the wrap.
  const uint32_t behind = static_cast<uint32_t>(now) - timestamp;
  return behind <= now ? now - behind : now;
}

}  // namespace korvela
