// The game thread's rests, which the window's thread can cut short: for keys, a close, or the
// window being seen again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvela {

class Wakeup {
 public:
  // Any thread: the rest in progress ends now, or the next one at once.
  void Notify() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    woken_up_.notify_all();
  }

  // The game thread: rests until a Notify since the last rest, or until the moment comes.
  void RestUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    woken_up_.wait_until(lock, until, [this] { return woken_; });
    woken_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_up_;
  bool woken_ = false;
};

}  // namespace korvela
