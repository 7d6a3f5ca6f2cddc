// The one host of the real ports, on the game thread: the keys and the paced loop. A port derives
// from it and is the loop's platform: its clock, its hand-over of copies, its rests and its word
// to close.
#pragma once

#include <cstdint>

#include "hosting/key_input.h"
#include "hosting/paced_loop.h"
#include "hosting/pacing.h"
#include "hosting/trace.h"
#include "hosting/wakeup.h"
#include "machine/host.h"

namespace korvela {

class PacedHost : public Host {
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
  // `wake` and `platform` (the port itself) are only kept here, not used before the first look.
  PacedHost(Pacing pacing, CopySchedule::Timing timing, Trace trace, Wakeup* wake,
            PacedLoop::Platform& platform);
  ~PacedHost() = default;

  // The trace may be set once the port knows whether it is asked for.
  Trace& trace() { return trace_; }
  // The keys whose pass has ended, as of the last poll.
  uint64_t keys_finished() const { return loop_.keys_finished(); }
  // Whether the game is inside a look: a key pressed meanwhile is seen at this very checkpoint.
  bool in_look() const { return in_look_; }
  // The picture of the last look, for a port that hands it over outside a look; none before.
  Picture* looked_at() const { return looked_at_; }
  void LetGoOfPicture() { looked_at_ = nullptr; }
  // After the look at which the pass that took the last key waiting ended, its step drawn.
  virtual void KeyPassDrawn() {}

 private:
  int Look(Picture& picture, ServiceCall call) final;

  Trace trace_;
  KeyBuffer keys_;
  KeyInput input_;
  CopySchedule schedule_;
  PacedLoop loop_;
  bool in_look_ = false;
  Picture* looked_at_ = nullptr;
};

}  // namespace korvela
