// The one paced loop of the real hosts, on the game thread, and the owner of all the pacing's
// state: at each look it reads the clock, hands over a copy when its time comes, and rests while
// nothing the game draws could reach the screen. The words are those of docs/pacing.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

#include "hosting/key_input.h"
#include "hosting/pacing.h"
#include "machine/host.h"

namespace korvela {

class PacedLoop {
 public:
  // The port under the loop: its clock, its screen and its rests. The loop calls nothing else.
  class Platform {
   public:
    // The clock the copies are scheduled on.
    virtual PaceTime Now() = 0;
    // Sends a copy of the picture on its way to the screen, if it changed since the last one;
    // whether it did. The picture's changed rows are taken either way.
    virtual bool HandOver(Picture& picture) = 0;
    // Rests until `until`, or until a key, a close or the screen's return wakes the game.
    virtual void RestUntil(PaceTime until) = 0;
    // The program is to close: the next look ends the game.
    virtual bool Closing() const = 0;

   protected:
    ~Platform() = default;
  };

  // `repeats` is the key input whose repeats the game's own thread presses, at its looks and when
  // its rests end, where no other thread could (a page); none where the window's thread does.
  PacedLoop(Platform& platform, Pacing pacing, const CopySchedule& schedule, KeyBuffer& keys,
            KeyInput* repeats = nullptr)
      : platform_(platform), pacing_(pacing), schedule_(schedule), keys_(keys), repeats_(repeats) {}

  // A look at the host's `checkpoints`-th checkpoint: hands over the copy that is due, rests while
  // nothing drawn could be seen, throws ProgramEnd when closing. Returns at which drawing call
  // from here the next look comes, as Host::Look does (docs/pacing.md says which).
  int Look(Picture& picture, ServiceCall call, uint64_t checkpoints);
  // Inside a wait, between its checkpoints: rests until the copy it heads for, or as long as any
  // rest once the screen has the whole picture or cannot be seen.
  void Idle();

  // The keys whose pass has ended, as of the last poll.
  uint64_t keys_finished() const { return pass_.keys_at_poll; }
  // How many times the game has rested so far: never, unpaced. Read from any thread.
  uint64_t rests() const { return rest_.count.load(std::memory_order_relaxed); }

 private:
  // The key buffer as a look sees it: keys waiting, and how many were ever taken.
  struct KeysSeen {
    bool waiting = false;
    uint64_t taken = 0;
  };
  // The rule's answer at one look: whether a copy fell due that the game has not given yet (it
  // now counts as given), and whether to run or rest.
  struct Decision {
    bool copy_due = false;
    PaceDecision pace;
  };

  // The pass, from poll to poll: its keys, its running time with the rests left out, its
  // checkpoints, and what it did to the picture.
  struct Pass {
    // The keys taken before the last poll. One taken since is being drawn: its pass runs on.
    uint64_t keys_at_poll = 0;
    // Polls to run to after a wait: what the wait's end leads to is drawn at once, as a key's
    // step is, up to the end of the first pass after it.
    int polls_after_wait = 0;
    PaceTime time{0};
    PaceTime last_poll{-1};
    PaceTime rested_since_poll{0};
    uint64_t checkpoints = 0;
    uint64_t checkpoints_at_poll = 0;
    // Whether the last pass changed the picture, and the picture's count of changes at its poll.
    // A new game has changed it: no count is this one.
    bool changed = true;
    uint64_t changes_at_poll = std::numeric_limits<uint64_t>::max();
    // The picture's count of fills at the last poll; none before the first, whose screen is the
    // one start-up cleared.
    std::optional<uint64_t> fills_at_poll;
  };
  // The copies: the last one the game gave by itself, how many it gave, the owed copy, and the
  // copy a run-up aims for with the checkpoint it goes out at.
  struct Copies {
    PaceTime given{-1};
    uint32_t count = 0;
    // The owed copy: it goes out as soon as the game has drawn again, so the copies never show
    // the last copy's moment twice.
    bool owed = false;
    // The run-up begins where the game last rested, mostly where the last copy went out, and
    // draws the part of a pass that the copy's number gives: the copies' points fall evenly over
    // the pass's calls, whatever those calls cost.
    PaceTime aimed{-1};
    uint64_t aimed_at = 0;
    // Whether every change of the picture had gone out to the screen at the last checkpoint.
    bool all_handed_over = false;
  };
  // The rests: the one begun at the last look, if any, how late rests lately ended, and how many
  // there were.
  struct Rests {
    bool resting = false;
    PaceTime began{0};
    PaceTime until{0};
    PaceTime lateness{0};
    std::atomic<uint64_t> count{0};
  };

  // At a poll, before its key is taken: the pass before it ends, so every key taken so far has
  // had its pass drawn. Counts those keys, times the pass (paced) and sees a new screen begin.
  void EndPass(const Picture& picture, uint64_t checkpoints);
  // The first poll from here begins a pass that is drawn at once, the second ends it: after a
  // wait, and on a new screen of the game (a phase begun on a cleared screen), whose passes are
  // nothing like the last ones.
  void DrawNextPassAtOnce() {
    pass_.last_poll = PaceTime{-1};
    pass_.polls_after_wait = 2;
  }
  // Keys are handled, one per pass, until the pass that took the last of them has ended: its
  // step is drawn at once, as unpaced. So is what a wait's end leads to.
  bool HandlingKeys(KeysSeen keys) const {
    return keys.waiting || keys.taken != pass_.keys_at_poll || pass_.polls_after_wait > 0;
  }
  KeysSeen SeeKeys() const { return {keys_.Size() > 0, keys_.TakeCount()}; }

  // The look of a game that never rests: a copy at each moment one falls due.
  int UnpacedLook(Picture& picture);
  // The paced looks: the wait's (nothing is drawn, so nothing is owed), and the drawing calls'
  // and polls' (a run-up's copy goes out early, a copy owed waits for a drawing). Each returns
  // the time the game goes on at.
  PaceTime WaitLook(Picture& picture);
  PaceTime DrawingLook(Picture& picture, ServiceCall call, uint64_t checkpoints);
  // The rule at a paced look. `still`: the picture stands still (see PaceInputs).
  Decision Decide(PaceTime now, KeysSeen keys, ServiceCall call, bool still);
  // A rest begun at the last look has ended at `now`: its time and lateness are counted.
  void EndRest(PaceTime now);
  // Rests to `until`, cut short for a repeat that falls due first, and ends the game if it is
  // closing meanwhile; returns the time the rest ended at, its repeats pressed.
  PaceTime RestAndWake(PaceTime until);
  // A still picture that rested its whole rest is looked at once more: the game runs one more
  // pass, so that a pass that would change something after all is seen within a rest's time.
  static bool RestedWholeStill(bool still, const PaceDecision& pace, PaceTime now) {
    return still && !pace.run && now >= pace.rest_until;
  }

  // Whether a copy falls due at `now` that the game has not given yet; if so it counts as given.
  bool ClaimDueCopy(PaceTime now);
  // The run-up has drawn its part of the pass: its copy goes out before its time. (A copy of a
  // key's pass goes out at its time: one given before the poll that ends the pass could show it
  // whole without counting as its copy.)
  bool EarlyCopyReady(const Picture& picture, bool handling_keys, uint64_t checkpoints) const;
  // The copy the game is heading for: the screen's next one, or, when the game has already given
  // the one the screen has not yet shown, the one after it.
  PaceTime NextCopy() const;
  // When the run-up to that copy begins: from then on a look may give it.
  PaceTime RunUpBegins() const {
    return NextCopy() - RunUp(pass_.time, copies_.count) - rest_.lateness;
  }
  // At a look in a copy's run-up: the call its copy is to go out at, once for each copy.
  void AimCopy(PaceTime now, uint64_t checkpoints);
  // The drawing calls that can go by from `now` before a look must come: kCallsPerLook, or more
  // where no copy could be taken among them.
  int DrawsBeforeLook(PaceTime now, uint64_t checkpoints) const;

  // A rest to `until`, cut short for a repeat that falls due first.
  void Rest(PaceTime until);
  // The game thread's presses of the repeats due by `now`.
  void PressRepeats(PaceTime now);
  bool RepeatDue(PaceTime now) const;

  Platform& platform_;
  const Pacing pacing_;
  const CopySchedule& schedule_;
  KeyBuffer& keys_;
  KeyInput* const repeats_;

  Pass pass_;
  Copies copies_;
  Rests rest_;
};

}  // namespace korvela
