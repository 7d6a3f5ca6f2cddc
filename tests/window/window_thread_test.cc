// The real window thread presenting and taking keys while the game draws, with no X server.
//
// The game runs on its own thread exactly as in the program; the main thread runs the window's
// event and present loop under SDL's offscreen driver; a third thread plays, pushing key events
// the way the window system would, holds an arrow long enough for the repeat, plugs in SDL's
// virtual gamepad and holds its d-pad likewise, and finally quits.
// Run under ThreadSanitizer, this covers the handoffs of the picture and of the keys.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "game/game.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_window.h"
#include "virtual_pad.h"

namespace {

using std::chrono::milliseconds;

void PushKey(Uint32 type, SDL_Keycode keycode) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = keycode;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
  event.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&event);
}

void Tap(SDL_Keycode keycode) {
  PushKey(SDL_KEYDOWN, keycode);
  std::this_thread::sleep_for(milliseconds(5));
  PushKey(SDL_KEYUP, keycode);
  std::this_thread::sleep_for(milliseconds(15));
}

// What the player does; returns the number of taps and holds pushed, and in `pad_presses` the
// presses that reached the key buffer while the gamepad played.
int Play(korvela::SdlHost& host, uint64_t& pad_presses) {
  int presses = 0;
  // Start a new game, then end the history screen's wait.
  Tap(SDLK_RETURN);
  std::this_thread::sleep_for(milliseconds(300));
  Tap(SDLK_SPACE);
  presses += 2;
  std::this_thread::sleep_for(milliseconds(300));
  // From the start only Right leads anywhere; then wander back and forth.
  const SDL_Keycode walk[] = {SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT, SDLK_LEFT, SDLK_RIGHT};
  for (int round = 0; round < 8; ++round) {
    for (const SDL_Keycode keycode : walk) Tap(keycode);
    presses += static_cast<int>(std::size(walk));
  }
  // A held key repeats on the window thread after 500 ms, every 30 ms.
  PushKey(SDL_KEYDOWN, SDLK_LEFT);
  std::this_thread::sleep_for(milliseconds(900));
  PushKey(SDL_KEYUP, SDLK_LEFT);
  presses += 1;
  // A gamepad plugged in while the window runs plays the same way: its d-pad held repeats too.
  SDL_Joystick* pad = SDL_JoystickOpen(korvela::AttachStandardPad("virtual pad"));
  std::this_thread::sleep_for(milliseconds(100));
  const uint64_t before_pad = host.Keys().PressCount();
  for (const int button : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT}) {
    SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
    std::this_thread::sleep_for(milliseconds(20));
    SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
    std::this_thread::sleep_for(milliseconds(20));
  }
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
  std::this_thread::sleep_for(milliseconds(900));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
  presses += 3;
  std::this_thread::sleep_for(milliseconds(50));
  pad_presses = host.Keys().PressCount() - before_pad;
  SDL_JoystickClose(pad);
  // Let the game take what is waiting before the window closes.
  for (int i = 0; i < 200 && host.Keys().Size() > 0; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  std::this_thread::sleep_for(milliseconds(300));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return presses;
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  // No X server here: the offscreen driver has a real window, renderer and event queue.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // The offscreen window never has the input focus, without which SDL keeps the pads' events
  // from the program.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "window thread test: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 1;
  int presses = 0;
  uint64_t pad_presses = 0;
  uint64_t counted = 0;
  int left_waiting = -1;
  {
    korvela::SdlWindow window;
    std::string error;
    if (!window.Open({}, error)) {
      std::fprintf(stderr, "window thread test: cannot open the window: %s\n", error.c_str());
      SDL_Quit();
      return 1;
    }
    korvela::SdlHost host;
    std::thread game([&host] {
      host.RunGameThread([](korvela::Host& game_host) { return korvela::RunGame(game_host); });
    });
    std::thread player([&host, &presses, &pad_presses] { presses = Play(host, pad_presses); });
    window.Run(host);
    game.join();
    player.join();
    status = host.exit_status();
    counted = host.Keys().PressCount();
    left_waiting = host.Keys().Size();
  }
  SDL_Quit();

  bool ok = true;
  if (status != 0) {
    std::fprintf(stderr, "FAIL: exit status %d after the window closed, not 0\n", status);
    ok = false;
  }
  // 900 ms held gives the first press and a dozen repeats, for the key and the pad's d-pad; ask
  // for a safe part of them.
  if (counted < static_cast<uint64_t>(presses) + 10) {
    std::fprintf(stderr, "FAIL: %llu presses reached the key buffer, expected at least %d\n",
                 static_cast<unsigned long long>(counted), presses + 10);
    ok = false;
  }
  if (pad_presses < 3 + 5) {
    std::fprintf(stderr, "FAIL: the gamepad made %llu presses, expected at least 8\n",
                 static_cast<unsigned long long>(pad_presses));
    ok = false;
  }
  if (left_waiting != 0) {
    std::fprintf(stderr, "FAIL: %d keys still waiting: the game did not read them\n", left_waiting);
    ok = false;
  }
  std::printf("%s: %llu presses, %llu of them the gamepad's, exit status %d\n",
              ok ? "ok" : "failed", static_cast<unsigned long long>(counted),
              static_cast<unsigned long long>(pad_presses), status);
  return ok ? 0 : 1;
}
