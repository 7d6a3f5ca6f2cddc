// The program's own key repeat: a held key presses again after 500 ms, then every 30 ms.
#pragma once

#include <cstdint>

#include "machine/key_buffer.h"

namespace korvela {

// Times are milliseconds on one steady clock. Repeats are scheduled by deadline, so a late look
// at the clock still gives the number of repeats that the holding time calls for.
class KeyRepeat {
 public:
  static constexpr uint64_t kDelayMs = 500;
  static constexpr uint64_t kIntervalMs = 30;

  // The key (known to the platform as `keycode`) went down at `time`.
  void Start(int32_t keycode, Key key, uint64_t time) {
    held_ = true;
    keycode_ = keycode;
    key_ = key;
    next_due_ = time + kDelayMs;
  }
  void Stop() { held_ = false; }

  bool active() const { return held_; }
  bool Holds(int32_t keycode) const { return held_ && keycode == keycode_; }
  Key key() const { return key_; }
  // When the next repeat falls due; meaningful only while active.
  uint64_t next_due() const { return next_due_; }

  // The number of repeats due up to and including `time`; those are taken off the schedule.
  int TakeDue(uint64_t time) {
    if (!held_ || time < next_due_) return 0;
    const uint64_t count = (time - next_due_) / kIntervalMs + 1;
    next_due_ += count * kIntervalMs;
    return static_cast<int>(count);
  }

 private:
  bool held_ = false;
  int32_t keycode_ = 0;
  Key key_;
  uint64_t next_due_ = 0;
};

}  // namespace korvela
