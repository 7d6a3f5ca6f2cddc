// A host that only draws: for pictures made with no window, such as the program's icon, and for
// measuring the game's own work.
#pragma once

#include "machine/host.h"

namespace korvela {

// No keys arrive, no copy is ever wanted, nothing closes, and a report is answered Yes, so play
// goes on. Its checkpoint does nothing: measurements see only the game's work.
class DrawingOnlyHost : public Host {
 public:
  KeyBuffer& Keys() override { return keys_; }
  void Checkpoint(Picture& /*picture*/, ServiceCall /*call*/) override {}
  void Idle() override {}
  ErrorAnswer AskErrorReport(const ErrorReport& /*report*/) override { return ErrorAnswer::kYes; }

 private:
  KeyBuffer keys_;
};

}  // namespace korvela
