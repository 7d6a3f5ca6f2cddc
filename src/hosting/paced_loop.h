// The one paced loop of the real hosts, on the game thread, and the owner of all the pacing's
// state: at the game's checkpoints it looks at the clock, hands over each copy of the picture when
// its time comes, and rests while nothing the game draws could reach the screen. A platform gives
// it a clock, a hand-over and a rest.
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
  // What each platform does in its own way.
  class Platform {
   public:
    // The clock the copies are scheduled on.
    virtual PaceTime Now() = 0;
    // Sends a copy of the picture on its way to the screen, if it changed since the last one;
    // whether it did. The picture's changed rows are taken either way.
    virtual bool HandOver(Picture& picture) = 0;
    // Rests until `until`, or until a key, a close or the screen's return wakes the game.
    virtual void RestUntil(PaceTime until) = 0;
    // The program is to close: the checkpoint ends the game.
    virtual bool Closing() const = 0;

   protected:
    ~Platform() = default;
  };

  // `repeats` is the key input whose repeats the game's own thread presses, at its looks and when
  // its rests end, where no other thread could (a page); none where the window's thread does.
  PacedLoop(Platform& platform, Pacing pacing, const CopySchedule& schedule, KeyBuffer& keys,
            KeyInput* repeats = nullptr)
      : platform_(platform), pacing_(pacing), schedule_(schedule), keys_(keys), repeats_(repeats) {}

  // At the host's looks: every poll and every turn of a wait, and at the drawing calls it names,
  // given the host's count of checkpoints so far. Returns at which drawing call from here the
  // next look is to come, as a host's look does: near a copy every kCallsPerLook-th.
  // A copy owed (it fell due with nothing drawn since the last one) goes out at the first look
  // after something is drawn: the next look is then at the very next call. While the run-up to
  // the next copy is far off, no copy can be taken: the next look is as many calls on as the
  // last pass made in half the time left, so that what those calls draw can go by unseen. In the
  // run-up, the copy goes out at the call that the run-up's part of a pass ends at, as soon as
  // it is drawn, or when the copy falls due if that comes first: the next look is at that call.
  int Checkpoint(Picture& picture, ServiceCall call, uint64_t checkpoints);
  // Inside a wait, between its checkpoints: nothing is drawn, so it rests until the copy it heads
  // for, or, once the screen has been given the whole picture or cannot be seen, as long as any
  // rest.
  void Idle();

  // The keys whose pass has ended, as of the last poll.
  uint64_t keys_finished() const { return keys_at_poll_; }
  // How many times the game has rested so far: never, unpaced. Read from any thread.
  uint64_t rests() const { return rests_.load(std::memory_order_relaxed); }

 private:
  // The key buffer as a look sees it: keys waiting, and how many were ever taken.
  struct Keys {
    bool waiting = false;
    uint64_t taken = 0;
  };
  struct Decision {
    // Hand over a copy now: its time has come and the game has not given one for it.
    bool deliver = false;
    PaceDecision pace;
  };

  // At a poll, before its key is taken: a poll ends the pass before it, so every key taken so far
  // has had its pass drawn. CountPoll keeps the count of those keys alone; TimePoll also times
  // the pass that ended.
  void CountPoll(uint64_t keys_taken);
  void TimePoll(PaceTime now, uint64_t keys_taken);
  // The first poll from here begins a pass that is drawn at once, the second ends it: after a
  // wait, and on a new screen of the game (a phase begun on a cleared screen), whose passes are
  // nothing like the last ones.
  void DrawNextPassAtOnce() {
    last_poll_ = PaceTime{-1};
    polls_after_wait_ = 2;
  }
  // The rule at a paced look: whether to hand over a copy, and whether to run or rest. `still`:
  // the picture stands still (see PaceInputs).
  Decision Decide(PaceTime now, Keys keys, ServiceCall call, bool still);
  // Whether a copy falls due at `now` that the game has not given yet; if so it counts as given.
  // Decide does this itself; a game that never rests (unpaced) asks only this.
  bool TakeCopy(PaceTime now);
  // Keys are handled, one per pass, until the pass that took the last of them has ended: its
  // step is drawn at once, as unpaced. So is what a wait's end leads to.
  bool HandlingKeys(Keys keys) const {
    return keys.waiting || keys.taken != keys_at_poll_ || polls_after_wait_ > 0;
  }
  // Gives the copy the game is heading for before its time: the run-up has drawn as far into
  // the pass as the copy was to show.
  void GiveEarly() {
    served_copy_ = NextCopy();
    ++copies_;
  }
  // The copy the game is heading for: the screen's next one, or, when the game has already given
  // the one the screen has not yet shown, the one after it.
  PaceTime NextCopy() const;
  // When the run-up to that copy begins: from then on a look may give it.
  PaceTime RunUpBegins() const { return NextCopy() - RunUp(pass_, copies_) - lateness_; }

  // The paced look: hands over the copy that is due and rests while nothing the game draws could
  // reach the screen, or nothing it draws would change the picture. Returns the time the game
  // goes on at.
  PaceTime Look(Picture& picture, ServiceCall call, uint64_t checkpoints);
  // At a look in a copy's run-up: the call its copy is to go out at, once for each copy.
  void AimCopy(PaceTime now, uint64_t checkpoints);
  // The drawing calls that can pass from `now` before a look must come: kCallsPerLook, or more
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

  // The keys taken before the last poll. One taken since is being drawn: its pass runs on.
  uint64_t keys_at_poll_ = 0;
  // Polls to run to after a wait: what the wait's end leads to is drawn at once, as a key's step
  // is, up to the end of the first pass after it.
  int polls_after_wait_ = 0;
  // The game's running time between the last two polls, with the rests left out.
  PaceTime pass_{0};
  PaceTime last_poll_{-1};
  PaceTime rested_since_poll_{0};
  // The rest begun at the last look, if any, when it was to end, and how late rests lately ended.
  bool resting_ = false;
  PaceTime rest_began_{0};
  PaceTime rest_until_{0};
  PaceTime lateness_{0};
  // When the game last gave a copy by itself, and how many it has given.
  PaceTime served_copy_{-1};
  uint32_t copies_ = 0;

  // A copy fell due when nothing had been drawn since the last one (the game woke late, or its
  // picture stood still): it goes out as soon as the game has drawn again, so the copies never
  // show the last copy's moment twice.
  bool copy_owed_ = false;
  // Whether the last pass, from poll to poll, changed the picture, and its count of changes at
  // that poll. A new game has changed it: no count is this one.
  bool pass_changed_ = true;
  uint64_t changes_at_poll_ = std::numeric_limits<uint64_t>::max();
  // The picture's count of fills at the last poll; none before the first, whose screen is the
  // one start-up cleared.
  std::optional<uint64_t> fills_at_poll_;
  // The checkpoints of the last pass, from poll to poll, and the count at its poll.
  uint64_t pass_checkpoints_ = 0;
  uint64_t checkpoints_at_poll_ = 0;
  // The copy that a run-up is drawing for, and the checkpoint it goes out at when that comes
  // before the copy's time. The run-up begins where the game last rested, mostly where the last
  // copy went out, and draws the part of a pass that the copy's number gives: the copies' points
  // fall evenly over the pass's calls, whatever those calls cost.
  PaceTime aimed_copy_{-1};
  uint64_t copy_at_ = 0;
  // Whether every change of the picture had gone out to the screen at the last checkpoint.
  bool picture_handed_over_ = false;
  std::atomic<uint64_t> rests_{0};
};

}  // namespace korvela
