// The program's entry: opens the window, runs the game on its own thread, returns its exit status.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <thread>

#include "screen/sdl/sdl_host.h"
#include "screen/sdl/sdl_window.h"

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
  korvela::SdlHost host;
  std::thread game([&host] { host.RunGameThread(); });
  // The window runs until the game thread has ended, so the join below never waits long; the
  // game thread is gone before anything of SDL is torn down.
  window.Run(host);
  game.join();
  return host.exit_status();
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  // SDL turns SIGINT and SIGTERM into a quit, which closes the window like any other close.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "korvela: cannot start SDL: %s\n", SDL_GetError());
    return kNoWindowStatus;
  }
  const int status = RunProgram();
  SDL_Quit();
  return status;
}
