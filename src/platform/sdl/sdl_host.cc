// The real program's host: the paced loop's clock, hand-over, rests and closing, the error report's
// handoff, the game thread.
#include "platform/sdl/sdl_host.h"

#include <string>

namespace korvela {

SdlHost::SdlHost(Pacing pacing, Trace trace)
    : PacedHost(pacing, CopySchedule::Timing::kByTheWindow, std::move(trace), &wakeup_, *this) {
  const Uint32 first = SDL_RegisterEvents(2);
  if (first != static_cast<Uint32>(-1)) {
    report_event_ = first;
    end_event_ = first + 1;
  }
}

bool SdlHost::WakeWindow(Uint32 event_type) {
  if (event_type == 0) return false;
  SDL_Event event{};
  event.type = event_type;
  return SDL_PushEvent(&event) == 1;
}

bool SdlHost::HandOver(Picture& picture) {
  const RowSet rows = shown_.TakeChanges(picture);
  if (rows.Empty()) return false;
  // The window takes the copy at its next present by itself: waking it with an event would make
  // the game thread wait on the event queue and the display while the window draws.
  exchange_.Give(picture, rows);
  const uint64_t keys = keys_finished();
  if (keys != keys_in_copies_) {
    keys_in_copies_ = keys;
    // The first copy that shows the pass of a key: the latency's end, presented by the window
    // at once (it wakes for the moment at which the game gives it).
    trace().Line(SDL_GetTicks64(), "copy after keys " + std::to_string(keys));
  }
  return true;
}

void SdlHost::RestUntil(PaceTime until) {
  wakeup_.RestUntil(std::chrono::steady_clock::time_point(until));
}

ErrorAnswer SdlHost::AskErrorReport(const ErrorReport& report) {
  std::unique_lock lock(report_mutex_);
  if (closing_) throw ProgramEnd{0};
  pending_report_ = report;
  answer_.reset();
  if (!WakeWindow(report_event_)) {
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
  wakeup_.Notify();
}

void SdlHost::RunGameThread(const HostedGame& game) {
  exit_status_ = RunHostedGame(game, *this);
  game_ended_ = true;
  WakeWindow(end_event_);
}

}  // namespace korvela
