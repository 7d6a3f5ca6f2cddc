// Key presses, the repeat and their trace lines, the same for every real host.
#include "hosting/key_input.h"

#include <string>

namespace korvela {

void KeyInput::Down(int32_t id, std::optional<Key> key, uint64_t time) {
  // Another key going down ends the repeat of the one held before.
  EndRepeat(time, "repeat ended by another key");
  if (!key) {
    keys_.PressWithoutKey();
    Wake();
    trace_.PressWithoutKey(time);
    return;
  }
  Press(*key, false, time);
  if (!report_open_) repeat_.Start(id, *key, time);
}

void KeyInput::FocusLost(uint64_t time) {
  PressDueBy(time, true);
  repeat_.Stop();
  trace_.Line(time, "focus lost");
}

void KeyInput::SetReportOpen(bool open) {
  report_open_ = open;
  if (open) repeat_.Stop();
}

void KeyInput::PressDue(uint64_t now) {
  if (now >= kGraceMs) PressDueBy(now - kGraceMs, false);
}

void KeyInput::Press(Key key, bool repeat, uint64_t time) {
  const bool kept = keys_.Press(key);
  Wake();
  trace_.KeyPress(time, key, kept, repeat);
}

void KeyInput::PressDueBy(uint64_t time, bool ends) {
  uint64_t due = repeat_.next_due();
  const int count = repeat_.TakeDue(time);
  if (count > kMostRepeatsPerLook) {
    // A stall is not a held key: the steps it would make were asked for by no one.
    trace_.Line(time, "repeats after a stall skipped " + std::to_string(count - (ends ? 0 : 1)));
    if (!ends) Press(repeat_.key(), true, time);
    return;
  }
  for (int i = 0; i < count; ++i, due += KeyRepeat::kIntervalMs) Press(repeat_.key(), true, due);
}

void KeyInput::EndRepeat(uint64_t time, const char* why) {
  if (!repeat_.active()) return;
  PressDueBy(time, true);
  repeat_.Stop();
  trace_.Line(time, why);
}

}  // namespace korvela
