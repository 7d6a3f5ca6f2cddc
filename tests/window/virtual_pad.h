// SDL's virtual joystick as a pad of the standard layout, for the window's tests.
#pragma once

#include <SDL.h>

namespace korvela {

// Plugs in a virtual pad with every button and axis of the standard layout: its device index, or
// -1 with SDL's error set.
inline int AttachStandardPad(const char* name) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace korvela
