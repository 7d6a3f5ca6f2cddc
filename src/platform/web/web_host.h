// The browser page's host: the game runs on the page's own thread and yields to the page when
// nothing it does can reach the canvas; keys come from the page's listeners.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host.h"
#include "hosting/key_repeat.h"
#include "hosting/pacing.h"
#include "hosting/pc_keyboard.h"

namespace korvela {

class WebHost : public Host {
 public:
  WebHost();

  // Plays the game on the page until it ends, then shows the end under the canvas. The game's
  // loops never return and its waits block: both yield to the page inside the checkpoints.
  int Run(const HostedGame& game);

  KeyBuffer& Keys() override { return keys_; }
  void Checkpoint(Picture& picture, ServiceCall call) override;
  void Idle() override;
  // Opens the page's modal report and waits for the answer; keys typed meanwhile go into the
  // key buffer.
  ErrorAnswer AskErrorReport(const ErrorReport& report) override;

  // From the page's listeners, which run only while the game yields. `time` is the event's
  // time on the page's clock.
  void KeyDown(std::string_view code, KeyLocks locks, double time);
  void KeyUp(std::string_view code, double time);
  void FocusLost(double time);
  void SetHidden(bool hidden);

 private:
  // Puts the picture on the canvas if it changed since the last copy; whether it did.
  bool Present(Picture& picture);
  // Yields to the page until `until` on its clock, or until a key arrives.
  void Rest(PaceTime until);
  void PressRepeats(double time);
  void EndRepeat(double time, const char* why);
  // At a poll: times the pass that ended, and counts the keys whose pass it was.
  void AtPoll();
  // The paced checkpoint's look: the repeats, the copy, and the rest while nothing the game
  // draws could reach the canvas.
  void Look(Picture& picture, ServiceCall call);
  // The checkpoint at which a key pressed now is first seen by the game: the current one while
  // the game is inside it, the next one while it rests in a wait's Idle or the report.
  uint64_t SeenAt() const { return in_checkpoint_ ? checkpoints_ : checkpoints_ + 1; }
  // "trace: TIME TEXT" on the page's console, TIME in milliseconds on its clock (now if
  // negative).
  void TraceLine(const std::string& text, double time = -1) const;
  // "key CHARACTER SCAN kept|lost [repeat] at CHECKPOINT"
  void TraceKey(Key key, bool kept, bool repeat, double time) const;

  KeyBuffer keys_;
  KeyRepeat repeat_;
  // The desktop's rule, with the game giving every copy itself: the page has no thread that
  // presents on a clock of its own. The page's timers end rests late; the rule's run-ups begin
  // as much earlier.
  CopySchedule schedule_{CopySchedule::Timing::kOnAGrid};
  Pacer pacer_;
  Picture* picture_ = nullptr;
  std::vector<uint32_t> rgba_;
  uint64_t checkpoints_ = 0;
  bool in_checkpoint_ = false;
  // A copy fell due when nothing had been drawn since the last one (a rest that ended late):
  // it goes on the canvas as soon as the game has drawn again.
  bool copy_owed_ = false;
  bool report_open_ = false;
  bool trace_ = false;
};

}  // namespace korvela
