// The window's events: keys, the window's changes, the signals that ask for the end, and the
// error report's message box, which takes the events that come while it is open.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/sdl/key_translation.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/xlib_display.h"

namespace korvela {
namespace {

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

void SdlWindow::TakeEvents(SdlHost& host) {
  const PaceTime now = PaceNow();
  PaceTime deadline = next_copy_;
  if (trying_again_ && second_try_at_ < deadline) deadline = second_try_at_;
  // Whole milliseconds, rounded up: the window wakes just after the copy is due, when the game
  // has already given it.
  int64_t wait_ms = deadline > now ? (deadline - now + std::chrono::microseconds(999)) /
                                         std::chrono::milliseconds(1)
                                   : 0;
  const KeyInput& input = host.input();
  if (input.repeating()) {
    const uint64_t ticks = SDL_GetTicks64();
    const uint64_t due = input.next_press();
    wait_ms = std::min<int64_t>(wait_ms, due > ticks ? static_cast<int64_t>(due - ticks) : 0);
  }
  SDL_Event event;
  const bool got_event =
      wait_ms > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)) : SDL_PollEvent(&event);
  if (!got_event) return;
  Handle(event, host);
  while (SDL_PollEvent(&event)) Handle(event, host);
  if (size_.ApplyFullscreenPresses(window_, trace_)) {
    // A renderer may make its buffers anew for fullscreen: the texture is made again too.
    present_.Remake();
    Redraw();
    shape_changed_ = true;
  }
  // The window's shape is kept once for all the events at hand: a drag brings many.
  if (shape_changed_) {
    shape_changed_ = false;
    size_.NoteShape(window_);
    if (settings_file_ != nullptr) settings_file_->Keep(size_.settings());
  }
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
      host.input().Up(event.key.keysym.sym, EventTime(event.key.timestamp));
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        host.input().FocusLost(EventTime(event.window.timestamp));
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        host.RequestClose();
      } else {
        HandleWindowEvent(event.window, host);
      }
      return;
    case SDL_SYSWMEVENT:
      if (const std::optional<SDL_Point> asked = ResizeAsked(*event.syswm.msg)) {
        size_.GrantResize(window_, *asked, trace_);
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // A renderer may lose its textures with its device: the texture is made again and takes
      // the whole copy, since copies bring only their changed rows.
      present_.Remake();
      Redraw();
      return;
    default:
      if (gamepads_.Handle(event, EventTime(event.common.timestamp), host.input())) return;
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
  const SDL_Keycode keycode = event.keysym.sym;
  if (keycode == SDLK_F12) {
    // The window's own key too: a picture of what the window shows at this moment, written by
    // the saver's thread. A held F12 saves once, as the system's repeats are no presses.
    host.input().OtherKeyDown(time);
    if (pictures_ != nullptr) pictures_->Save(pixels_);
    trace_.Line(time, "picture asked");
    return;
  }
  if (IsEnter(keycode) && (event.keysym.mod & KMOD_ALT) != 0) {
    // The window's own key: it never reaches the game. A switch keeps the window's thread until
    // the window manager answers (without one, a tenth of a second): presses that came meanwhile
    // are counted together, so a storm of them costs one switch or none.
    host.input().OtherKeyDown(time);
    size_.CountFullscreenPress();
    return;
  }
  host.input().Down(keycode, TranslateKey(keycode, event.keysym.mod), time);
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event, SdlHost& host) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      // Whether a copy can reach the screen at all: a paced game rests while none can.
      UpdateVisibility(host);
      return;
    case SDL_WINDOWEVENT_MOVED:
      shape_changed_ = true;
      return;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      // The size the picture is drawn for, after the system has kept it to the smallest and
      // largest: under wine it can differ from the X window's, which wine never limits.
      if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && trace_.enabled()) {
        trace_.Line(SDL_GetTicks64(), "window resized " + std::to_string(event.data1) + " x " +
                                          std::to_string(event.data2));
      }
      if (event.event != SDL_WINDOWEVENT_EXPOSED) shape_changed_ = true;
      // Nothing is drawn at a size the renderer cannot take: the size it is brought back to
      // comes as an event of its own.
      if (size_.ShrinkIfTooLarge(window_, trace_)) return;
      // X keeps no copy of the window's content: what was covered must be drawn again.
      UpdateVisibility(host);
      Redraw();
      return;
    default:
      return;
  }
}

void SdlWindow::ShowErrorReport(SdlHost& host) {
  const std::optional<ErrorReport> report = host.PendingReport();
  // After a close the game thread stops waiting for its answer by itself.
  if (!report || host.closing()) return;
  // The box takes the player's attention: a key held when it opens does not go on repeating,
  // and keys typed into it do not repeat.
  host.input().SetReportOpen(true);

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
    // The X server gone while the box was open is the display's loss, not the box's.
    EndIfDisplayLost(window_);
    std::fprintf(stderr, "korvela: the error report cannot be shown: %s\n", SdlError().c_str());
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
  // A signal that came while the box was open ends the program as a close, whatever the answer.
  TakeEndSignal(host);
  host.input().SetReportOpen(false);
  host.AnswerReport(answer);
}

void SdlWindow::TakeEndSignal(SdlHost& host) {
  if (end_asked_ != nullptr && !host.closing() && end_asked_()) host.RequestClose();
}

uint64_t SdlWindow::EventTime(Uint32 timestamp) {
  const uint64_t now = SDL_GetTicks64();
  // The event's 32-bit stamp lies a little before now; the difference survives the wrap.
  const uint32_t behind = static_cast<uint32_t>(now) - timestamp;
  return behind <= now ? now - behind : now;
}

}  // namespace korvela
