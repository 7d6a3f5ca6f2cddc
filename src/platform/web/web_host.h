// The browser page's host: the game runs on the page's own thread and yields to the page when
// nothing it does can reach the canvas; keys come from the page's listeners.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosting/kept_place.h"
#include "hosting/paced_host.h"
#include "hosting/paced_loop.h"
#include "hosting/pacing.h"
#include "hosting/pad_keys.h"
#include "hosting/pc_keyboard.h"
#include "hosting/shown_picture.h"
#include "machine/host.h"

namespace korvela {

class WebHost : public PacedHost, private PacedLoop::Platform {
 public:
  WebHost();

  // Plays the game on the page until it ends, then shows the end under the canvas. The game's
  // loops never return and its waits block: both yield to the page inside the checkpoints.
  int Run(const HostedGame& game);

  // Opens the page's modal report and waits for the answer; keys typed meanwhile go into the
  // key buffer.
  ErrorAnswer AskErrorReport(const ErrorReport& report) override;
  // The canvas keeps the picture of the moment the game ended.
  void GameEnded(Picture& last_picture) noexcept override;
  // The page keeps the explorer's place in its storage, at every step that stands (and again as
  // the page goes away); without storage, or where it refuses, nothing is kept and play goes on.
  void KeepPlace(int cell) override;
  std::optional<int> KeptPlace() override { return kept_place_; }
  // Before Run: keep places, reading the one kept by the last visit, checked by `can_continue`.
  void KeepPlaces(PlaceCheck can_continue) { can_continue_ = can_continue; }

  // From the page's listeners, which run only while the game yields. `time` is the event's
  // time on the page's clock.
  void KeyDown(std::string_view code, KeyLocks locks, double time);
  void KeyUp(std::string_view code, double time);
  void FocusLost(double time);
  void SetHidden(bool hidden);
  // A gamepad's button (by its place in the standard mapping) went down or up, its left stick
  // moved (axes in -1 to 1), or the pad went away. `pad` is its place in the page's list of pads.
  void PadButton(int pad, int button, bool down, double time);
  void PadStick(int pad, double x, double y, double time);
  void PadGone(int pad, double time);

 private:
  // The paced loop's platform: the page's clock, the canvas, and yields until a key arrives.
  PaceTime Now() override;
  bool HandOver(Picture& picture) override;
  void RestUntil(PaceTime until) override;
  // The page never closes the game: the game ends by itself.
  bool Closing() const override { return false; }

  // The trace of a key's pass drawn: the latency's figure ends at the first copy after it.
  void KeyPassDrawn() override;

  // The checkpoint at which a key pressed now is first seen by the game: the current one while
  // the game is inside its look, the next one while it rests in a wait's Idle or the report.
  uint64_t SeenAt() const { return in_look() ? checkpoints() : checkpoints() + 1; }
  // The pad at `pad` in the page's list, met now or before; nothing past the list's usual length.
  PadKeys* Pad(int pad);

  // Browsers list four pads at most.
  std::array<std::optional<PadKeys>, 4> pads_;
  // The rows in which a copy differs from the canvases.
  ShownPicture shown_;
  PlaceCheck can_continue_ = nullptr;
  std::optional<int> kept_place_;
};

}  // namespace korvela
