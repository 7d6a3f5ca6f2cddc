// A bare SDL2 program with the game's window: the yardstick for its memory and start-up time.
//
// It opens the same 640 x 480 window with a streaming texture of 32-bit pixels and presents it
// every 33 ms, taking events in between, and nothing else. Its picture is light grey from the
// first frame on, so a watcher can tell when the first frame reached the screen.
//
//   korvela_bare_window [--fullscreen]
//
// With --fullscreen the window covers the desktop and the texture is stretched over all of it in
// one copy: the yardstick for the game's fullscreen presents.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint64_t kPresentIntervalMs = 33;
constexpr uint32_t kLightGrey = 0xFFAAAAAA;

}  // namespace

int main(int argc, char* argv[]) {
  const bool fullscreen = argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                       SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                  : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::vector<uint32_t> pixels(kWidth * kHeight, kLightGrey);
  bool running = true;
  uint64_t next_present = SDL_GetTicks64();
  while (running) {
    const uint64_t now = SDL_GetTicks64();
    SDL_Event event;
    const int wait = next_present > now ? static_cast<int>(next_present - now) : 0;
    if (SDL_WaitEventTimeout(&event, wait)) {
      do {
        if (event.type == SDL_QUIT) running = false;
      } while (SDL_PollEvent(&event));
    }
    if (SDL_GetTicks64() >= next_present) {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      next_present += kPresentIntervalMs;
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
