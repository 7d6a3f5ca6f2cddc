// The window's main loop: events, the key repeat, presenting copies of the picture on a
// deadline, and the error report's message box.
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "hosting/pixel_conversion.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/stderr_trace.h"
#include "platform/sdl/xlib_errors.h"

namespace korvela {
namespace {

// A copy that is not there at its moment (the game is inside a long step) is looked for once more
// this much later.
constexpr PaceTime kLookAgainDelay = std::chrono::milliseconds(2);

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

SdlWindow::SdlWindow() : SdlWindow(StandardErrorTrace()) {}

SdlWindow::SdlWindow(Trace trace) : trace_(std::move(trace)) {}

SdlWindow::~SdlWindow() {
  present_.Detach();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlWindow::Open(const WindowStart& start, std::string& error) {
  // Textures sample their nearest pixel unless the present asks for blending.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const SDL_Point size = StartSize(start);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  // Fullscreen from the start; the window's own size is the one Alt+Enter returns to.
  if (start.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Hidden until the renderer is made: making it may replace the window with another one.
  window_ = SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y, flags);
  if (window_ == nullptr) {
    error = SdlError();
    return false;
  }
  max_width_ = start.largest_scale * kScreenWidth;
  max_height_ = start.largest_scale * kScreenHeight;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    max_width_ = std::max(max_width_, bounds.w);
    max_height_ = std::max(max_height_, bounds.h);
  }

  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SdlError();
    return false;
  }
  // Only now: a window the renderer replaced has lost the sizes given to the one before.
  KeepSizeLimits();
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) {
    error = SdlError();
    return false;
  }
  present_.Attach(renderer_, texture_, start.scaling);
  // Black until the first copy: the texture is shown again at every expose, and one may come
  // before the game has given a copy.
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kPitch);
  // The game reads key presses, not typed text.
  SDL_StopTextInput();
  SDL_ShowWindow(window_);
  // Nothing is presented yet: the window's first present is the game's first copy (see Run).
  if (trace_.enabled()) {
    trace_.Line(SDL_GetTicks64(), "window " + std::to_string(size.x) + " x " +
                                      std::to_string(size.y) +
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

SDL_Point SdlWindow::StartSize(const WindowStart& start) {
  const int scale = FittingScale(start.scale);
  SDL_Point whole{scale * kScreenWidth, scale * kScreenHeight};
  if (start.scale_given) return whole;
  double scaling = 1;
#ifdef _WIN32
  // Windows says how much it scales the display by its dots per inch, 96 at 100 %; the program
  // is aware of it (its manifest says so), so its window is not stretched as a bitmap.
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0) scaling = dpi / 96.0;
#endif
  if (scaling <= 1) return whole;
  SDL_Point scaled{static_cast<int>(std::lround(kScreenWidth * scaling)),
                   static_cast<int>(std::lround(kScreenHeight * scaling))};
  if (start.scaling == Scaling::kInteger) {
    // The nearest whole multiple, halves down: at 150 % the window stays at 1 x.
    const int multiple = static_cast<int>(std::ceil(scaling - 0.5));
    scaled = {multiple * kScreenWidth, multiple * kScreenHeight};
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return whole;
  // A display too small for its own scaling keeps the plain window.
  if (scaled.x > usable.w || scaled.y > usable.h) return whole;
  return scaled;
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

void SdlWindow::Run(SdlHost& host, EndAsked end_asked) {
  end_asked_ = end_asked;
  if (trace_.enabled()) {
    // The trace's clock against the wall clock, so that a script can time a key from outside.
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    trace_.Line(SDL_GetTicks64(), "wall clock " + std::to_string(wall.count()));
  }
  // The deadline advances by whole intervals, so the copies keep their pace however late a
  // wake-up comes. It is on the steady clock that the game paces itself by. The first copy is
  // due at once: the game has been drawing while the window opened.
  next_copy_ = PaceNow();
  UpdateVisibility(host);
  PresentCopies(host);
  // What the first picture does not need comes after it.
  gamepads_.Start(SDL_GetTicks64());
  while (!host.game_ended()) {
    TakeEndSignal(host);
    TakeEvents(host);
    host.input().PressDue(SDL_GetTicks64());
    PresentCopies(host);
  }
  // How the game went with its rests, for a check of the pacing that needs no clock.
  if (trace_.enabled())
    trace_.Line(SDL_GetTicks64(), "game rested " + std::to_string(host.rests()));
}

void SdlWindow::TakeEvents(SdlHost& host) {
  const PaceTime now = PaceNow();
  PaceTime deadline = next_copy_;
  if (looking_again_ && look_again_at_ < deadline) deadline = look_again_at_;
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
  ApplyFullscreenPresses();
}

void SdlWindow::PresentCopies(SdlHost& host) {
  const PaceTime now = PaceNow();
  if (now >= next_copy_) {
    while (next_copy_ <= now) next_copy_ += kCopyInterval;
    host.schedule().Publish(next_copy_, visible_);
    // Nothing is copied for a window that cannot be seen.
    looking_again_ = visible_ && !TakeAndPresent(host);
    look_again_at_ = now + kLookAgainDelay;
    return;
  }
  // A copy given late is shown as soon as it comes, up to the second look; a picture that stood
  // still gives none, and the window keeps what it shows.
  if (looking_again_ && (TakeAndPresent(host) || now >= look_again_at_)) looking_again_ = false;
}

bool SdlWindow::TakeAndPresent(SdlHost& host) {
  RowSet rows;
  if (!host.exchange().TakeFresh(pixels_, rows)) return false;
  Present(rows);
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
  host.Wake();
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
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // A renderer may lose its textures' pixels with its device: the texture takes the whole
      // copy again, since copies bring only their changed rows, and the intermediate picture is
      // made and filled again.
      present_.TargetsLost();
      Present(RowSet::All());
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
  if (IsEnter(keycode) && (event.keysym.mod & KMOD_ALT) != 0) {
    // The window's own key: it never reaches the game. A switch keeps the window's thread until
    // the window manager answers (without one, a tenth of a second): presses that came meanwhile
    // are counted together, so a storm of them costs one switch or none.
    host.input().OtherKeyDown(time);
    ++fullscreen_presses_;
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
      // Nothing is drawn at a size the renderer cannot take: the size it is brought back to
      // comes as an event of its own.
      if (ShrinkIfTooLarge()) return;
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

void SdlWindow::ApplyFullscreenPresses() {
  const bool odd = fullscreen_presses_ % 2 != 0;
  if (fullscreen_presses_ > 1) {
    trace_.Line(SDL_GetTicks64(),
                "fullscreen presses taken together " + std::to_string(fullscreen_presses_));
  }
  fullscreen_presses_ = 0;
  if (odd) ToggleFullscreen();
}

bool SdlWindow::ShrinkIfTooLarge() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return false;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width <= max_width_ && height <= max_height_) return false;
  trace_.Line(SDL_GetTicks64(),
              "window " + std::to_string(width) + " x " + std::to_string(height) + " too large");
  SDL_SetWindowSize(window_, std::min(width, max_width_), std::min(height, max_height_));
  return true;
}

void SdlWindow::KeepSizeLimits() {
  // SDL hands the sizes to the window manager only for a window that is not fullscreen: a window
  // that started fullscreen gets them when it leaves it.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return;
  // A window manager keeps to them. Without one, a larger size is undone as it comes, and a
  // smaller one shows the whole picture smaller.
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  SDL_SetWindowMaximumSize(window_, max_width_, max_height_);
}

void SdlWindow::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (fullscreen) KeepSizeLimits();
  trace_.Line(SDL_GetTicks64(), fullscreen ? "fullscreen off" : "fullscreen on");
  Redraw();
}

void SdlWindow::Present(const RowSet& rows) {
  int count = 0;
  rows.ForEachRun([&](int first, int last) {
    const SDL_Rect band{0, first, kScreenWidth, last - first + 1};
    SDL_UpdateTexture(texture_, &band, pixels_.data() + first * kScreenWidth, kPitch);
    count += band.h;
  });
  present_.Show(rows);
  if (trace_.enabled()) trace_.Line(SDL_GetTicks64(), "present " + std::to_string(count) + " rows");
}

void SdlWindow::Redraw() { present_.Show(RowSet()); }

uint64_t SdlWindow::EventTime(Uint32 timestamp) {
  const uint64_t now = SDL_GetTicks64();
  // The event's 32-bit stamp lies a little before now; the difference survives the wrap.
  const uint32_t behind = static_cast<uint32_t>(now) - timestamp;
  return behind <= now ? now - behind : now;
}

}  // namespace korvela
