// When the page's game runs and when it yields to the page: the run-or-rest rule of the browser
// host, with no browser in it, so it can be tested on its own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace korvela {

// Times are milliseconds on the page's clock. What a player sees is only the copies on the
// canvas, so the game runs while keys wait (they are taken exactly as with a game that never
// rests) until the pass that took the last of them has ended, and in a short run-up before each
// copy; otherwise it rests until the next run-up.
// The run-ups differ in length, so the copies land at points spread over a pass, not at one
// place in it, and the partly drawn passes stay visible as on the desktop.
class PagePacing {
 public:
  static constexpr double kCopyIntervalMs = 33;
  static constexpr std::array<double, 5> kRunUpsMs = {2, 3, 1.5, 2.5, 3.5};
  // A page that cannot be seen wants no copies; the game looks again this often (a key or the
  // page coming back into view wakes it sooner).
  static constexpr double kHiddenRestMs = 1000;

  // The first copy falls due at `now`, so the page shows a picture at once.
  explicit PagePacing(double now) : next_copy_(now) {}

  // A page busy with its own work can wake the game late, past the copy's time: the copy then
  // waits until the game has run this long, so it never shows the picture of the last copy again.
  static constexpr double kLeastRunMs = 1;

  // Whether a copy is due at `now`. The deadline then moves on by whole intervals, so the
  // copies keep their pace however late the look comes.
  bool TakeCopyDue(double now) {
    if (now < next_copy_ || now < running_since_ + kLeastRunMs) return false;
    while (next_copy_ <= now) next_copy_ += kCopyIntervalMs;
    ++copies_;
    return true;
  }

  // At each poll of the game, where a pass begins: a key waiting there is taken by this pass,
  // and the game runs through to the pass's end, the next poll, so the step reaches the next
  // copy whole. Returns whether this poll ends the pass that took the last key.
  bool Polled(bool keys_waiting) {
    if (keys_waiting) {
      polls_to_run_ = 1;
      return false;
    }
    if (polls_to_run_ == 0) return false;
    return --polls_to_run_ == 0;
  }
  // A wait for a key ended: what it leads to is drawn at once, as after a key, through the pass
  // after the next poll.
  void WaitEnded() { polls_to_run_ = 2; }

  // At a checkpoint: nothing to run on, or the time to rest until.
  std::optional<double> RestUntil(double now, bool keys_waiting, bool hidden) const {
    if (keys_waiting || polls_to_run_ > 0) return std::nullopt;
    if (hidden) return now + kHiddenRestMs;
    const double run_up_start = next_copy_ - kRunUpsMs[copies_ % kRunUpsMs.size()];
    if (now >= run_up_start) return std::nullopt;
    return run_up_start;
  }

  // Inside a wait nothing is drawn between checkpoints, so it rests until the copy itself.
  double WaitUntil(double now, bool hidden) const {
    return hidden ? now + kHiddenRestMs : next_copy_;
  }

  // A rest of the drawing game ended at `now`.
  void Rested(double now) { running_since_ = now; }

  double next_copy() const { return next_copy_; }

 private:
  double next_copy_;
  double running_since_ = -kLeastRunMs;
  size_t copies_ = 0;
  int polls_to_run_ = 0;
};

}  // namespace korvela
