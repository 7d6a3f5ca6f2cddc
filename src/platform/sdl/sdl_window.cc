// The window itself: opening it, its main loop, and presenting copies of the picture on their
// deadline.
#include "platform/sdl/sdl_window.h"

#include <chrono>
#include <string>
#include <utility>

#include "hosting/pixel_conversion.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/stderr_trace.h"
#include "platform/sdl/xlib_display.h"

namespace korvela {
namespace {

// A copy that is not there at its moment (the game is inside a long step) is tried for once more
// this much later.
constexpr PaceTime kSecondTryDelay = std::chrono::milliseconds(2);

}  // namespace

SdlWindow::SdlWindow() : SdlWindow(StandardErrorTrace()) {}

SdlWindow::SdlWindow(Trace trace) : trace_(std::move(trace)) {}

SdlWindow::~SdlWindow() {
  present_.Detach();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlWindow::Open(const WindowStart& start, std::string& error) {
  // Textures sample their nearest pixel: the picture is scaled by our own scaler.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const SDL_Rect bounds = WindowSize::StartBounds(start);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  // Fullscreen from the start; the window's own size is the one Alt+Enter returns to.
  if (start.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Hidden until the renderer is made: making it may replace the window with another one.
  window_ = SDL_CreateWindow("Untitled", bounds.x, bounds.y, bounds.w, bounds.h, flags);
  if (window_ == nullptr) {
    error = SdlError();
    return false;
  }
  size_.FindLargest(start.largest_scale);
  size_.Opened(bounds, start);

  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SdlError();
    return false;
  }
  SDL_RendererInfo info;
  if (trace_.enabled() && SDL_GetRendererInfo(renderer_, &info) == 0) {
    trace_.Line(SDL_GetTicks64(), std::string("renderer ") + info.name);
  }
  // Only now: a window the renderer replaced has lost the sizes given to the one before.
  size_.KeepLimits(window_);
  // With no window manager to keep to them, the program keeps to them itself: another client's
  // resize comes as a request, and the window takes the size asked, kept to the largest.
  if (TakeOthersResizes(window_)) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    trace_.Line(SDL_GetTicks64(), "other clients' resizes taken as requests");
  }
  // The texture is made at the first present, at the picture's size then: an expose may come
  // before the game has given a copy, and shows the black of the copy until then.
  present_.Attach(renderer_, start.scaling);
  // The game reads key presses, not typed text.
  SDL_StopTextInput();
  SDL_ShowWindow(window_);
  // Nothing is presented yet: the window's first present is the game's first copy (see Run).
  if (trace_.enabled()) {
    trace_.Line(SDL_GetTicks64(), "window " + std::to_string(bounds.w) + " x " +
                                      std::to_string(bounds.h) +
                                      (start.fullscreen ? ", fullscreen" : ""));
  }
  return true;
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

void SdlWindow::PresentCopies(SdlHost& host) {
  const PaceTime now = PaceNow();
  if (now >= next_copy_) {
    while (next_copy_ <= now) next_copy_ += kCopyInterval;
    host.schedule().Publish(next_copy_, visible_);
    // Nothing is copied for a window that cannot be seen.
    trying_again_ = false;
    if (visible_) {
      const bool presented = TakeAndPresent(host);
      trying_again_ = !presented;
    }
    second_try_at_ = now + kSecondTryDelay;
    return;
  }
  // A copy given late is shown as soon as it comes, up to the second try; a picture that stood
  // still gives none, and the window keeps what it shows.
  if (!trying_again_) return;
  const bool presented = TakeAndPresent(host);
  if (presented || now >= second_try_at_) trying_again_ = false;
}

bool SdlWindow::TakeAndPresent(SdlHost& host) {
  RowSet rows;
  const bool fresh = host.exchange().TakeFresh(pixels_, rows);
  if (!fresh) return false;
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

void SdlWindow::Present(const RowSet& rows) {
  present_.Show(pixels_.data(), rows);
  if (!trace_.enabled()) return;
  int count = 0;
  rows.ForEachRun([&](int first, int last) { count += last - first + 1; });
  trace_.Line(SDL_GetTicks64(), "present " + std::to_string(count) + " rows");
}

void SdlWindow::Redraw() { present_.Show(pixels_.data(), RowSet()); }

}  // namespace korvela
