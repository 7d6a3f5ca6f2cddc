// The program's first set-up on a POSIX system: the standard descriptors and the signals. The
// only place in the program that calls POSIX for them.
#include "platform/posix/process_start.h"

#include <atomic>

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace korvela {
namespace {

// Set by the signal handler, read by the window's loop: a lock-free atomic is safe in both.
std::atomic<bool> ending_signal{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#if !defined(_WIN32)
void OnEndingSignal(int) { ending_signal.store(true); }

void OpenNullOntoClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since those below it are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// The signals that end the game in order.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  return signals;
}

void CatchEndingSignals() {
  // Held from here until the main thread takes them: every thread started meanwhile (the window
  // library's, the renderer's, the game's) keeps them held for good, so they reach the main
  // thread alone. One that comes before waits, and is taken then.
  const sigset_t ending = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A signal the starter ignores stays ignored (nohup's SIGHUP, a background job's SIGINT). The
  // window's library leaves a signal alone whose handler is set already, so the others stay the
  // program's own.
  for (const int signal : kEndingSignals) {
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}
#endif

}  // namespace

void PrepareProcess() {
#if !defined(_WIN32)
  OpenNullOntoClosedStandardDescriptors();
  CatchEndingSignals();
#endif
}

void TakeEndingSignalsOnThisThread() {
#if !defined(_WIN32)
  const sigset_t ending = EndingSignals();
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
#endif
}

bool EndingSignalCame() { return ending_signal.load(); }

}  // namespace korvela
