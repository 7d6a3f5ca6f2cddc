// The browser page's host: the game runs on the page's own thread and yields to the page when
// nothing it does can reach the canvas; keys come from the page's listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/host.h"
#include "screen/key_repeat.h"
#include "screen/pc_keyboard.h"
#include "screen/web/page_pacing.h"

namespace korvela {

class WebHost : public Host {
 public:
  // The game as the host runs it: it plays until the program ends and returns the exit status.
  using HostedGame = std::function<int(Host&)>;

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
  // Puts the picture on the canvas when a copy is due at `now`.
  void TakeCopy(Picture& picture, double now);
  void Present(Picture& picture);
  // Yields to the page until `until` on its clock, or until a key arrives.
  void Rest(double until);
  void PressRepeats(double time);
  void EndRepeat(double time, const char* why);
  // The checkpoint's work: the repeats, the copy, and the rest when nothing can reach the canvas.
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
  PagePacing pacing_;
  Picture* picture_ = nullptr;
  std::vector<uint32_t> rgba_;
  uint64_t checkpoints_ = 0;
  // The clock is read once every so many checkpoints outside the waits: a map pass makes
  // thousands.
  int since_look_ = 0;
  bool in_checkpoint_ = false;
  bool in_wait_ = false;
  bool report_open_ = false;
  bool hidden_ = false;
  bool trace_ = false;
};

}  // namespace korvela
