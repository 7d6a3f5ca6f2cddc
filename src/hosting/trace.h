// The hosts' trace: with the trace asked for, a host tells what it gives the key buffer, its
// repeats, its copies and the error report, one line each, so a test can follow it from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "machine/key_buffer.h"

namespace korvela {

// Whether a setting such as KORVELA_TRACE's value asks for the trace: "1", "yes", "true" or "on",
// in any case. Anything else ("0", "off", "no", "false", empty, unset as nullptr) leaves it off.
bool TraceAsked(const char* value);

// Every line is "trace: TIME WHAT", TIME in whole milliseconds on the host's clock. The host
// says where a line goes (standard error, the page's console); the text is the same everywhere.
class Trace {
 public:
  // Takes one whole line, without its line end.
  using Sink = std::function<void(std::string_view line)>;

  Trace() = default;
  Trace(bool enabled, Sink sink) : enabled_(enabled), sink_(std::move(sink)) {}

  bool enabled() const { return enabled_; }
  // What a key line adds at its end: the page names the checkpoint at which the game first sees
  // the key.
  void SetKeyNote(std::function<std::string()> note) { key_note_ = std::move(note); }

  // "key CHARACTER SCAN kept|lost [repeat]"
  void KeyPress(uint64_t time, Key key, bool kept, bool repeat) const;
  // "press without key": a lone modifier or a key with no PC codes.
  void PressWithoutKey(uint64_t time) const;
  // Any other line, such as "release", "focus lost" or "report ...". Each line of a text of
  // several gets the prefix; every byte but printable ASCII is written as \xNN.
  void Line(uint64_t time, std::string_view text) const;

 private:
  std::string KeyNote() const { return key_note_ ? key_note_() : std::string(); }

  bool enabled_ = false;
  Sink sink_;
  std::function<std::string()> key_note_;
};

}  // namespace korvela
