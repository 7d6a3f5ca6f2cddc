// The one key input of the real hosts: a platform's key-downs and key-ups become presses in the
// key buffer, with the program's own repeat and the trace's lines.
#pragma once

#include <cstdint>
#include <optional>

#include "hosting/key_repeat.h"
#include "hosting/trace.h"
#include "hosting/wakeup.h"
#include "machine/key_buffer.h"

namespace korvela {

// Times are milliseconds on the platform's clock, on which its key events are timed too. Used on
// one thread: the window's, or the page's.
class KeyInput {
 public:
  // A key-up that the system timed before a repeat fell due can still be on its way when the
  // repeat falls due: a repeat is pressed only this long after its time, so the key-up ends it
  // first.
  static constexpr uint64_t kGraceMs = 2;

  // Every press wakes a resting game through `wake`, where the game has a thread of its own.
  KeyInput(KeyBuffer& keys, const Trace& trace, Wakeup* wake = nullptr)
      : keys_(keys), trace_(trace), wake_(wake) {}

  // A key went down: `id` tells the platform's keys apart, `key` is its PC codes, or nothing for a
  // press without a key (a lone modifier, a key a PC lacks). A key with codes repeats while held.
  void Down(int32_t id, std::optional<Key> key, uint64_t time);
  // A key that the game never sees went down (the window's own Alt+Enter): like any other key, it
  // ends the repeat of the one held before.
  void OtherKeyDown(uint64_t time) { EndRepeat(time, "repeat ended by another key"); }
  void Up(int32_t id, uint64_t time) {
    if (repeat_.Holds(id)) EndRepeat(time, "release");
  }
  void FocusLost(uint64_t time);
  // While the error report is open it has the player's attention: a key held when it opens stops
  // repeating, and keys typed into it do not repeat.
  void SetReportOpen(bool open);

  // Presses the repeats that have fallen due by `now`, less the grace.
  void PressDue(uint64_t now);
  bool repeating() const { return repeat_.active(); }
  // When PressDue next has a repeat to press; meaningful only while repeating.
  uint64_t next_press() const { return repeat_.next_due() + kGraceMs; }

 private:
  void Press(Key key, bool repeat, uint64_t time);
  // Presses every repeat due up to `time`, when the key went up or another one down.
  void PressDueBy(uint64_t time);
  // The repeat, if any, ends at `time`, said in the trace as `why`.
  void EndRepeat(uint64_t time, const char* why);
  void Wake() {
    if (wake_ != nullptr) wake_->Notify();
  }

  KeyBuffer& keys_;
  const Trace& trace_;
  Wakeup* const wake_;
  KeyRepeat repeat_;
  bool report_open_ = false;
};

}  // namespace korvela
