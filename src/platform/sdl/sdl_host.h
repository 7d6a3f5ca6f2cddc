// The host of the real program: the game thread's side of the window, and the handoffs between
// the game thread and the window's main thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "hosting/copy_exchange.h"
#include "hosting/paced_host.h"
#include "hosting/paced_loop.h"
#include "hosting/pacing.h"
#include "hosting/shown_picture.h"
#include "hosting/trace.h"
#include "hosting/wakeup.h"
#include "machine/host.h"
#include "platform/sdl/kept_file.h"

namespace korvela {

class SdlHost : public PacedHost, private PacedLoop::Platform {
 public:
  // Registers the SDL events by which the game thread wakes the main thread. Paced, the game
  // thread runs only while its work can reach the screen; unpaced, it never rests. `trace` is
  // the window's.
  explicit SdlHost(Pacing pacing = Pacing::kPaced, Trace trace = {});

  // Game thread.
  // Hands the report to the main thread, which owns the message box, and blocks until it is
  // answered. Closing the window meanwhile ends the program as it does anywhere else.
  ErrorAnswer AskErrorReport(const ErrorReport& report) override;
  // The game thread's whole life: the game, then word to the main thread that it has ended.
  void RunGameThread(const HostedGame& game);
  // Only notes the cell for the place file's writer.
  void KeepPlace(int cell) override {
    if (place_file_ != nullptr) place_file_->Keep(cell);
  }
  std::optional<int> KeptPlace() override { return kept_place_; }

  // Before the game thread starts: the file that keeps the explorer's place, and the place it
  // kept from the last run. With none, nothing is kept.
  void KeepPlacesIn(PlaceFile* file, std::optional<int> kept) {
    place_file_ = file;
    kept_place_ = kept;
  }

  // Main thread. The window's keys go into input(); it publishes when it presents its next copy
  // and whether it can be seen in schedule(), the paced game's clock.
  CopyExchange& exchange() { return exchange_; }
  // The window can or cannot be seen again: a resting game hears of it at once.
  void Wake() { wakeup_.Notify(); }
  // The window was closed (or the program got SIGINT, SIGTERM or SIGHUP): the game thread ends
  // at its next checkpoint.
  void RequestClose();
  bool closing() const { return closing_.load(); }
  bool game_ended() const { return game_ended_.load(); }
  int exit_status() const { return exit_status_; }
  // The report the game thread is waiting on, if any that is not answered yet.
  std::optional<ErrorReport> PendingReport();
  void AnswerReport(ErrorAnswer answer);

  bool IsReportEvent(const SDL_Event& event) const {
    return report_event_ != 0 && event.type == report_event_;
  }

 private:
  // The paced loop's platform: the steady clock, the exchange, the game's wake-up.
  PaceTime Now() override { return PaceNow(); }
  bool HandOver(Picture& picture) override;
  void RestUntil(PaceTime until) override;
  bool Closing() const override { return closing_.load(std::memory_order_relaxed); }

  // Whether the main thread was woken: false when the event could not be sent.
  bool WakeWindow(Uint32 event_type);

  Wakeup wakeup_;
  // The rows in which a copy differs from the last one, for the exchange.
  ShownPicture shown_;
  CopyExchange exchange_{PixelOrder::kArgb8888};
  // The keys whose pass the last copy given shows, for the trace.
  uint64_t keys_in_copies_ = 0;  // game thread only
  std::atomic<bool> closing_{false};
  std::atomic<bool> game_ended_{false};
  int exit_status_ = 0;  // written before game_ended_ is set

  // The event types by which the game thread wakes the window: a report to show, the game ended.
  Uint32 report_event_ = 0;
  Uint32 end_event_ = 0;

  PlaceFile* place_file_ = nullptr;
  std::optional<int> kept_place_;

  std::mutex report_mutex_;
  std::condition_variable report_answered_;
  std::optional<ErrorReport> pending_report_;
  std::optional<ErrorAnswer> answer_;
};

}  // namespace korvela
