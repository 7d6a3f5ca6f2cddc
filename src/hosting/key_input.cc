// Key presses, the repeat and their trace lines, the same for every real host.
#include "hosting/key_input.h"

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
  PressDueBy(time);
  repeat_.Stop();
  trace_.Line(time, "focus lost");
}

void KeyInput::SetReportOpen(bool open) {
  report_open_ = open;
  if (open) repeat_.Stop();
}

void KeyInput::PressDue(uint64_t now) {
  if (now >= kGraceMs) PressDueBy(now - kGraceMs);
}

void KeyInput::Press(Key key, bool repeat, uint64_t time) {
  const bool kept = keys_.Press(key);
  Wake();
  trace_.KeyPress(time, key, kept, repeat);
}

void KeyInput::PressDueBy(uint64_t time) {
  uint64_t due = repeat_.next_due();
  const int count = repeat_.TakeDue(time);
  for (int i = 0; i < count; ++i, due += KeyRepeat::kIntervalMs) Press(repeat_.key(), true, due);
}

void KeyInput::EndRepeat(uint64_t time, const char* why) {
  if (!repeat_.active()) return;
  PressDueBy(time);
  repeat_.Stop();
  trace_.Line(time, why);
}

}  // namespace korvela
