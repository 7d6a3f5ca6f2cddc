// The repeat schedule of a held key.
#include "screen/sdl/key_repeat.h"

namespace korvela {

void KeyRepeat::Start(int32_t keycode, Key key, uint64_t time) {
  held_ = true;
  keycode_ = keycode;
  key_ = key;
  next_due_ = time + kDelayMs;
}

int KeyRepeat::TakeDue(uint64_t time) {
  if (!held_ || time < next_due_) return 0;
  const uint64_t count = (time - next_due_) / kIntervalMs + 1;
  next_due_ += count * kIntervalMs;
  return static_cast<int>(count);
}

}  // namespace korvela
