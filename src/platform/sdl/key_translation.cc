// The window's keys by the PC key table: each SDL key code is given the name the table knows it
// by.
#include "platform/sdl/key_translation.h"

#include <array>
#include <string_view>

#include "hosting/pc_keyboard.h"

namespace korvela {
namespace {

// The keys that type no character of their own, by their name in the PC key table. The keys
// that do (letters, digits, punctuation) have that character as their SDL key code.
struct NamedKeycode {
  SDL_Keycode keycode;
  std::string_view name;
};

constexpr NamedKeycode kNamedKeycodes[] = {
    {SDLK_ESCAPE, "Escape"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_RETURN, "Enter"},
    {SDLK_SPACE, "Space"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_KP_0, "Keypad0"},
    {SDLK_KP_1, "Keypad1"},
    {SDLK_KP_2, "Keypad2"},
    {SDLK_KP_3, "Keypad3"},
    {SDLK_KP_4, "Keypad4"},
    {SDLK_KP_5, "Keypad5"},
    {SDLK_KP_6, "Keypad6"},
    {SDLK_KP_7, "Keypad7"},
    {SDLK_KP_8, "Keypad8"},
    {SDLK_KP_9, "Keypad9"},
    {SDLK_KP_PERIOD, "KeypadPeriod"},
    {SDLK_KP_ENTER, "KeypadEnter"},
    {SDLK_KP_DIVIDE, "KeypadDivide"},
    {SDLK_KP_MULTIPLY, "KeypadMultiply"},
    {SDLK_KP_MINUS, "KeypadMinus"},
    {SDLK_KP_PLUS, "KeypadPlus"},
};

// The key's name in the PC key table; empty for a key the table does not know.
std::string_view NameOf(SDL_Keycode keycode) {
  for (const NamedKeycode& named : kNamedKeycodes) {
    if (keycode == named.keycode) return named.name;
  }
  // Every printable key's code is its own character, and the table names those keys by it.
  static constexpr std::string_view kPrintable = "abcdefghijklmnopqrstuvwxyz0123456789-=[];'`\\,./";
  const size_t place = keycode > 0 && keycode < 128 ? kPrintable.find(static_cast<char>(keycode))
                                                    : std::string_view::npos;
  return place == std::string_view::npos ? std::string_view() : kPrintable.substr(place, 1);
}

}  // namespace

std::optional<Key> TranslateKey(SDL_Keycode keycode, Uint16 modifiers) {
  const KeyLocks locks = {.shift = (modifiers & KMOD_SHIFT) != 0,
                          .caps_lock = (modifiers & KMOD_CAPS) != 0,
                          .num_lock = (modifiers & KMOD_NUM) != 0};
  return PcKeyCodes(NameOf(keycode), locks);
}

}  // namespace korvela
