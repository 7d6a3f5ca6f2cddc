// The one host of the real ports, on the game thread: the keys, the paced loop, and the hand-over
// of the rows in which each copy differs from the last. A port gives it a clock, a way to show
// rows, a rest and the word to close.
#pragma once

#include <cstdint>

#include "hosting/key_input.h"
#include "hosting/paced_loop.h"
#include "hosting/pacing.h"
#include "hosting/shown_picture.h"
#include "hosting/trace.h"
#include "hosting/wakeup.h"
#include "machine/host.h"

namespace korvela {

class PacedHost : public Host, private PacedLoop::Platform {
 public:
  KeyBuffer& Keys() final { return keys_; }
  // Inside a wait: the paced loop rests until the copy it heads for, or as long as any rest.
  void Idle() final { loop_.Idle(); }

  // The port's side of the keys: its events go in here.
  KeyInput& input() { return input_; }
  // When the screen shows its next copy, and whether it can be seen.
  CopySchedule& schedule() { return schedule_; }
  // How many times the paced game has rested so far: never, unpaced. Read from any thread.
  uint64_t rests() const { return loop_.rests(); }

 protected:
  // Where the port's own thread takes the keys, `wake` ends a rest at a key press; where the
  // game's thread takes them too (a page), `wake` is null and the game presses their repeats.
  // `wake` may be a member of the port: it is only kept here.
  PacedHost(Pacing pacing, CopySchedule::Timing timing, Trace trace, Wakeup* wake);
  ~PacedHost() = default;

  // The port's hooks. Show gets the rows in which the picture differs from the copy shown last
  // (every row for the first copy), never none; the others are the paced loop's own.
  virtual void Show(const Picture& picture, const RowSet& rows) = 0;
  PaceTime Now() override = 0;
  void RestUntil(PaceTime until) override = 0;
  bool Closing() const override = 0;

  // Hands over a copy of the picture, if it changed since the last one; whether it did. The
  // picture's rows to copy are taken either way.
  bool HandOver(Picture& picture) final;
  int Look(Picture& picture, ServiceCall call) override {
    return loop_.Checkpoint(picture, call, checkpoints());
  }

  // The trace may be set once the port knows whether it is asked for.
  Trace& trace() { return trace_; }
  // The keys whose pass has ended, as of the last poll.
  uint64_t keys_finished() const { return loop_.keys_finished(); }

 private:
  Trace trace_;
  KeyBuffer keys_;
  KeyInput input_;
  CopySchedule schedule_;
  PacedLoop loop_;
  ShownPicture shown_;
};

}  // namespace korvela
