// The program's entry: the one place that wires the window, its host and the game together. It
// runs the game on its own thread and returns the game's exit status.
#include <cstdio>
#include <string>
#include <thread>

#include "game/game.h"
#include "screen/sdl/sdl_host.h"
#include "screen/sdl/sdl_video.h"
#include "screen/sdl/sdl_window.h"
#include "view/castle_icon.h"

namespace {

// Exit status when the window cannot be opened at all.
constexpr int kNoWindowStatus = 1;

int RunProgram() {
  korvela::SdlWindow window;
  std::string error;
  if (!window.Open(error)) {
    std::fprintf(stderr, "korvela: cannot open the window: %s\n", error.c_str());
    return kNoWindowStatus;
  }
  const korvela::IconPixels icon = korvela::CastleIcon();
  window.SetIcon(icon.data(), korvela::kIconSize);

  korvela::SdlHost host;
  std::thread game([&host] {
    host.RunGameThread([](korvela::Host& game_host) { return korvela::RunGame(game_host); });
  });
  // The window runs until the game thread has ended, so the join below never waits long; the
  // game thread is gone before anything of the window is torn down.
  window.Run(host);
  game.join();
  return host.exit_status();
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  const korvela::SdlVideo video;
  if (!video.started()) {
    std::fprintf(stderr, "korvela: %s\n", video.error().c_str());
    return kNoWindowStatus;
  }
  // The window and everything in it are gone before the video ends.
  return RunProgram();
}
