// The window's trace lines on standard error.
#include "platform/sdl/trace.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>

namespace korvela {

// Settles once, at construction, whether tracing is on; the two writers print a line each or, when
// off, nothing.
Trace::Trace() {
  const char* value = SDL_getenv("KORVELA_TRACE");
  // Only the first character counts: "0" and "01" leave it off, "no" turns it on.
  enabled_ = value != nullptr && value[0] != '\0' && value[0] != '0';
}

void Trace::KeyPress(uint64_t time, Key key, bool kept, bool repeat) const {
  if (!enabled_) return;
  std::fprintf(stderr, "trace: %" PRIu64 " key %d %d %s%s\n", time, key.character, key.scan_code,
               kept ? "kept" : "lost", repeat ? " repeat" : "");
}

void Trace::Line(uint64_t time, std::string_view text) const {
  if (!enabled_) return;
  // A string_view need not end in a null, so the precision bounds the read.
  std::fprintf(stderr, "trace: %" PRIu64 " %.*s\n", time, static_cast<int>(text.size()),
               text.data());
}

}  // namespace korvela
