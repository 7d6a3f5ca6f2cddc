// The window's trace lines on standard error.
#include "platform/sdl/stderr_trace.h"

#include <SDL.h>

#include <cstdio>

namespace korvela {

Trace StandardErrorTrace() {
  return Trace(TraceAsked(SDL_getenv("KORVELA_TRACE")), [](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
}

}  // namespace korvela
