// The window's trace: with KORVELA_TRACE set in the environment, the window tells on standard
// error what it gives the key buffer and the error report, so a test can see it from outside.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/key_buffer.h"

namespace korvela {

// Every line is "trace: TIME WHAT", TIME in milliseconds on the window's clock.
class Trace {
 public:
  // Reads the environment once, at the window's start.
  Trace();

  bool enabled() const { return enabled_; }
  // "key CHARACTER SCAN kept|lost [repeat]"
  void KeyPress(uint64_t time, Key key, bool kept, bool repeat) const;
  // Any other line, such as "press without key", "release" or "report ...".
  void Line(uint64_t time, std::string_view text) const;

 private:
  bool enabled_ = false;
};

}  // namespace korvela
