// The real program's host: frame handoff, closing, the error report's handoff, the game thread.
#include "platform/sdl/sdl_host.h"

#include <chrono>
#include <cstdio>

namespace korvela {
namespace {

// The game thread waits in slices this long, so it answers the window's requests in time.
constexpr std::chrono::milliseconds kIdleSlice{10};

}  // namespace

SdlHost::SdlHost(Pacing pacing) : pacing_(pacing) {
  const Uint32 first = SDL_RegisterEvents(2);
  if (first != static_cast<Uint32>(-1)) {
    report_event_ = first;
    end_event_ = first + 1;
  }
}

bool SdlHost::Wake(Uint32 event_type) {
  if (event_type == 0) return false;
  SDL_Event event{};
  event.type = event_type;
  return SDL_PushEvent(&event) == 1;
}

void SdlHost::Checkpoint(Picture& picture, ServiceCall call) {
  if (closing_.load(std::memory_order_relaxed)) throw ProgramEnd{0};
  const bool paced = pacing_ == Pacing::kPaced;
  if (call == ServiceCall::kPoll) {
    // Once a pass: the count of keys whose pass has ended goes with every copy, for the trace.
    if (paced) {
      pacer_.AtPoll(PaceNow(), keys_.TakeCount());
    } else {
      pacer_.CountPoll(keys_.TakeCount());
    }
  }
  if (exchange_.CopyWanted()) {
    // The window takes the copy a moment later by itself: waking it with an event would make the
    // game thread wait on the event queue and the display while the window draws.
    exchange_.Deliver(picture, pacer_.keys_finished());
  }
  if (paced && pacer_.TimeToLook(call)) Pace(picture, call);
}

void SdlHost::Pace(Picture& picture, ServiceCall call) {
  for (;;) {
    const Pacer::Look look = pacer_.At(PaceNow(), schedule_, {keys_.Size() > 0, keys_.TakeCount()},
                                       closing_.load(std::memory_order_relaxed), call);
    if (look.deliver) exchange_.Deliver(picture, pacer_.keys_finished());
    if (look.decision.run) return;
    // A key, a close, a request for a copy or the window's return wakes the rest early.
    rests_.fetch_add(1, std::memory_order_relaxed);
    keys_.WaitForActivityUntil(std::chrono::steady_clock::time_point(look.decision.rest_until));
    if (closing_.load(std::memory_order_relaxed)) throw ProgramEnd{0};
    if (exchange_.CopyWanted()) exchange_.Deliver(picture, pacer_.keys_finished());
  }
}

void SdlHost::Idle() { keys_.WaitForActivity(kIdleSlice); }

ErrorAnswer SdlHost::AskErrorReport(const ErrorReport& report) {
  std::unique_lock lock(report_mutex_);
  if (closing_) throw ProgramEnd{0};
  pending_report_ = report;
  answer_.reset();
  if (!Wake(report_event_)) {
    // With no way to tell the window, the report goes to standard error and play goes on.
    pending_report_.reset();
    return ErrorAnswer::kUnavailable;
  }
  report_answered_.wait(lock, [this] { return answer_.has_value() || closing_.load(); });
  pending_report_.reset();
  // A close that came while the box was open ends the program as a close, whatever the answer.
  if (closing_ || !answer_) throw ProgramEnd{0};
  return *answer_;
}

std::optional<ErrorReport> SdlHost::PendingReport() {
  std::lock_guard lock(report_mutex_);
  if (answer_) return std::nullopt;
  return pending_report_;
}

void SdlHost::AnswerReport(ErrorAnswer answer) {
  {
    std::lock_guard lock(report_mutex_);
    if (!pending_report_) return;
    answer_ = answer;
  }
  report_answered_.notify_all();
}

void SdlHost::RequestClose() {
  {
    // Under the lock, so a game thread about to wait for its answer cannot miss it.
    std::lock_guard lock(report_mutex_);
    closing_ = true;
  }
  report_answered_.notify_all();
  keys_.Notify();
}

void SdlHost::RunGameThread(const HostedGame& game) {
  exit_status_ = RunHostedGame(game, *this);
  game_ended_ = true;
  Wake(end_event_);
}

}  // namespace korvela
