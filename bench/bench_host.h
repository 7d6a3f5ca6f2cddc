// A host for measuring the game: it never closes, never copies the picture and answers Yes.
#pragma once

#include "screen/host.h"

namespace korvela::bench {

// The window's real checkpoint is one relaxed load when no copy is wanted; doing nothing here
// keeps the measurements on the game's own work.
class BenchHost : public Host {
 public:
  KeyBuffer& Keys() override { return keys_; }
  void Checkpoint(Picture&, ServiceCall) override {}
  void Idle() override {}
  ErrorAnswer AskErrorReport(const ErrorReport&) override { return ErrorAnswer::kYes; }

 private:
  KeyBuffer keys_;
};

}  // namespace korvela::bench
