// A host that only draws: for pictures made with no window, such as the program's icon, and for
// measuring the game's own work.
#pragma once

#include "machine/host.h"

namespace korvela {

// No keys arrive, no copy is ever wanted, nothing closes, and a report is answered Yes, so play
// goes on. By default it never looks at a drawing call: measurements see only the game's work.
// One that looks at every drawing call (`draws_per_look` 1) draws each call by itself, with no
// shortcut that leaves the same picture.
class DrawingOnlyHost : public Host {
 public:
  explicit DrawingOnlyHost(int draws_per_look = kNoDrawingLooks)
      : Host(draws_per_look), draws_per_look_(draws_per_look) {}

  KeyBuffer& Keys() override { return keys_; }
  void Idle() override {}
  ErrorAnswer AskErrorReport(const ErrorReport& /*report*/) override { return ErrorAnswer::kYes; }

 private:
  int Look(Picture& /*picture*/, ServiceCall /*call*/) override { return draws_per_look_; }

  const int draws_per_look_;
  KeyBuffer keys_;
};

}  // namespace korvela
