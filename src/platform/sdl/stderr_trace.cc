// The window's trace lines on standard error.
#include "platform/sdl/stderr_trace.h"

#include <SDL.h>

#include <cstdio>

namespace korvela {

Trace StandardErrorTrace() {
  const char* value = SDL_getenv("KORVELA_TRACE");
  const bool enabled = value != nullptr && value[0] != '\0' && value[0] != '0';
  return Trace(enabled, [](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
}

}  // namespace korvela
