// The trace's one format, for every host.
#include "hosting/trace.h"

#include <cinttypes>
#include <cstdio>

namespace korvela {

void Trace::KeyPress(uint64_t time, Key key, bool kept, bool repeat) const {
  // Line tests this too, but only after the key note's function would have run.
  if (!enabled_) return;
  // Both codes are bytes, so the longest text, "key 255 255 kept repeat", takes 23 characters.
  char text[48];
  std::snprintf(text, sizeof text, "key %d %d %s%s", key.character, key.scan_code,
                kept ? "kept" : "lost", repeat ? " repeat" : "");
  Line(time, text + KeyNote());
}

void Trace::PressWithoutKey(uint64_t time) const {
  if (enabled_) Line(time, "press without key" + KeyNote());
}

void Trace::Line(uint64_t time, std::string_view text) const {
  if (!enabled_ || !sink_) return;
  // The prefix takes 7 characters, the time at most 20 and the space 1: 29 bytes with the closing
  // null.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "trace: %" PRIu64 " ", time);
  std::string line = stamp;
  line += text;
  sink_(line);
}

}  // namespace korvela
