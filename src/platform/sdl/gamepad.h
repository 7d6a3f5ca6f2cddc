// The window's gamepads: SDL's game controllers, opened as they come and closed as they go, their
// buttons and left stick pressing keys through the window's key input.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "hosting/key_input.h"
#include "hosting/pad_keys.h"
#include "hosting/trace.h"

namespace korvela {

class Gamepads {
 public:
  // `trace` is the window's, to say when a pad comes and goes.
  explicit Gamepads(const Trace& trace) : trace_(trace) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Handles a game controller's event that came at `time`; false for any other event. SDL
  // reports the pads connected at its start as added, too.
  bool Handle(const SDL_Event& event, uint64_t time, KeyInput& input);

 private:
  struct Pad {
    SDL_GameController* controller;
    // The pad's number among those plugged in, which its keys' ids are made from.
    int number;
    PadKeys keys;
  };

  void Add(int device_index, uint64_t time);
  void Remove(SDL_JoystickID id, uint64_t time, KeyInput& input);
  // The smallest number no pad plugged in has, or kPadNumbers when every one is taken.
  int FreeNumber() const;

  const Trace& trace_;
  // By the joystick's instance id, which SDL never gives twice.
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace korvela
