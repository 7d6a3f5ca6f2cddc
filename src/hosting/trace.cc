// The trace's one format, for every host.
#include "hosting/trace.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "hosting/outside_text.h"

namespace korvela {

bool TraceAsked(const char* value) {
  if (value == nullptr) return false;
  std::string lower;
  for (const char* c = value; *c != '\0'; ++c) {
    lower += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
  }
  return lower == "1" || lower == "yes" || lower == "true" || lower == "on";
}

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
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "trace: %" PRIu64 " ", time);
  // A text of several lines (the error report's) gives a line each, every one with its prefix, so
  // that a reader of the trace finds each one as a line of the trace. A line end at the very end
  // closes the last line and opens none.
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    sink_(stamp + PrintableText(text.substr(start, end - start)));
    if (end == text.npos || end + 1 == text.size()) return;
    start = end + 1;
  }
}

}  // namespace korvela
