// The end-to-end suite's early signal: starts a program, and sends it a signal a given time after
// its start, then waits for it and says how it ended. The start is the moment the program catches
// SIGINT, SIGTERM and SIGHUP, which it does together at the top of its main. (The system's loader
// runs before any code of the program, a few milliseconds for SDL's libraries, and nothing the
// program does can reach into it.) A program that never catches all three is reported as such.
//
//   e2e_signal MICROSECONDS SIGNAL PROGRAM [ARGUMENT...]
//
// Prints "status N" or "signal N" and exits 0; 2 when the program cannot be started.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Whether the process catches SIGINT, SIGTERM and SIGHUP: the "SigCgt" mask of its status, in
// hexadecimal, bit N - 1 for signal N.
bool CatchesTheEndingSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
    bool all = true;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) all = all && (mask >> (sig - 1) & 1) != 0;
    return all;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: e2e_signal MICROSECONDS SIGNAL PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const long delay_us = std::strtol(argv[1], nullptr, 10);
  const int signal_number = std::atoi(argv[2]);
  // Closed by exec itself: the read below returns as the program starts.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return 2;
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    close(started[0]);
    // The program starts with every signal at its default, as from a terminal.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    execv(argv[3], argv + 3);
    const char failed = 1;
    // Nothing more can be done when even the parent cannot be told.
    const bool told = write(started[1], &failed, 1) == 1;
    _exit(told ? 127 : 126);
  }
  close(started[1]);
  char failed = 0;
  const bool exec_failed = read(started[0], &failed, 1) == 1;
  close(started[0]);
  if (!exec_failed) {
    // Looked at every 50 microseconds, for five seconds at most.
    int i = 0;
    for (; i < 100000 && !CatchesTheEndingSignals(child); ++i) {
      int ended = 0;
      if (waitpid(child, &ended, WNOHANG) == child) {
        std::printf("ended before it caught the ending signals\n");
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (i == 100000) std::printf("never caught the ending signals; ");
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(child, signal_number);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return 2;
  if (exec_failed) return 2;
  if (WIFSIGNALED(status)) {
    std::printf("signal %d\n", WTERMSIG(status));
  } else {
    std::printf("status %d\n", WEXITSTATUS(status));
  }
  return 0;
}
