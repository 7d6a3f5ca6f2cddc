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

  // Starts SDL's game controllers, where it can, and opens the pads plugged in already: they play
  // from here on. Reading the controllers' mapping database and looking for devices takes a
  // while that the window's first picture does not wait for: the window calls this once that
  // picture is out. `time` is the start's, for the trace.
  void Start(uint64_t time);

  // Handles a game controller's event that came at `time`; false for any other event.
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
  bool started_ = false;
  // By the joystick's instance id, which SDL never gives twice.
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace korvela
