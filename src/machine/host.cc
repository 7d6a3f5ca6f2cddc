// The texts of the error report, and running a hosted game to its exit status.
#include "machine/host.h"

#include <cstdio>
#include <exception>

namespace korvela {

std::string ErrorReport::Title() const { return "Unhandled Error #" + std::to_string(number); }

std::string ErrorReport::Text() const {
  return "Line: " + std::to_string(step) + "\n" + message + "\nContinue?";
}

int RunHostedGame(const HostedGame& game, Host& host) {
  // Exit status when the game fails in a way the game itself never reports.
  constexpr int kFailureStatus = 1;
  try {
    return game(host);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "korvela: the game stopped: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "korvela: the game stopped on an unknown failure\n");
  }
  return kFailureStatus;
}

}  // namespace korvela
