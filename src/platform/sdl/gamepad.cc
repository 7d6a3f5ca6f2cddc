// The window's gamepads: hot-plugging, and the controls of the standard layout as keys.
#include "platform/sdl/gamepad.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hosting/outside_text.h"

namespace korvela {
namespace {

std::optional<PadControl> ButtonControl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadControl::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadControl::kDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadControl::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadControl::kDpadRight;
    case SDL_CONTROLLER_BUTTON_A:
      return PadControl::kSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return PadControl::kEast;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadControl::kBack;
    case SDL_CONTROLLER_BUTTON_START:
      return PadControl::kStart;
    default:
      return std::nullopt;
  }
}

double AxisPart(Sint16 value) { return value < 0 ? value / 32768.0 : value / 32767.0; }

}  // namespace

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Start(uint64_t time) {
  if (started_) return;
  // Without gamepads the keyboard still plays: their subsystem failing stops nothing.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) {
    trace_.Line(time, "no gamepads: " + PrintableText(SDL_GetError()));
    return;
  }
  // The pads plugged in before are opened here rather than at their events, which the window
  // handles at its next turn: a button pressed from now on is not lost. Add leaves alone a pad
  // that it has opened already.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index)) Add(index, time);
  }
}

bool Gamepads::Handle(const SDL_Event& event, uint64_t time, KeyInput& input) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Add(event.cdevice.which, time);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Remove(event.cdevice.which, time, input);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto pad = pads_.find(event.cbutton.which);
      if (pad == pads_.end()) return true;
      // The guide button, the shoulders, the sticks' clicks and the rest press a key as well, so
      // any button goes on where any key does.
      std::optional<PadControl> control = ButtonControl(event.cbutton.button);
      if (!control) control = OtherButton(event.cbutton.button);
      if (control) {
        pad->second.keys.Set(*control, event.type == SDL_CONTROLLERBUTTONDOWN, time, input);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const Uint8 axis = event.caxis.axis;
      if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
      const auto pad = pads_.find(event.caxis.which);
      if (pad == pads_.end()) return true;
      // The stick's direction needs both axes, read as they stand now.
      SDL_GameController* controller = pad->second.controller;
      const double x = AxisPart(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
      const double y = AxisPart(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
      pad->second.keys.SetStick(x, y, time, input);
      return true;
    }
    default:
      return false;
  }
}

void Gamepads::Add(int device_index, uint64_t time) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  // A pad that cannot be opened is left alone; the keyboard still plays.
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL may announce a pad opened already once more.
  if (pads_.contains(id)) {
    SDL_GameControllerClose(controller);
    return;
  }
  const int number = FreeNumber();
  if (number == kPadNumbers) {
    SDL_GameControllerClose(controller);
    trace_.Line(time, "gamepad " + std::to_string(id) + " left out: too many pads at once");
    return;
  }
  pads_.emplace(id, Pad{controller, number, PadKeys(number)});
  if (trace_.enabled()) {
    const char* name = SDL_GameControllerName(controller);
    // A pad names itself: its name may hold anything, a terminal's control codes too.
    trace_.Line(time, "gamepad " + std::to_string(id) +
                          " added: " + (name ? PrintableText(name) : std::string("unnamed")));
  }
}

int Gamepads::FreeNumber() const {
  // SDL's ids grow with every pad that ever came: keys made from them would meet those of a pad
  // plugged in thousands of pads before.
  std::vector<bool> taken(kPadNumbers, false);
  for (const auto& [id, pad] : pads_) taken[pad.number] = true;
  return static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

void Gamepads::Remove(SDL_JoystickID id, uint64_t time, KeyInput& input) {
  const auto pad = pads_.find(id);
  if (pad == pads_.end()) return;
  // Whatever the pad held goes up with it, so a held direction stops repeating.
  pad->second.keys.ReleaseAll(time, input);
  SDL_GameControllerClose(pad->second.controller);
  pads_.erase(pad);
  trace_.Line(time, "gamepad " + std::to_string(id) + " removed");
}

}  // namespace korvela
