// The page's keys: the physical key a browser reports (`KeyboardEvent.code`) by its name in the
// PC key table.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace korvela {

struct DomKey {
  std::string_view code;  // the browser's name of the physical key
  std::string_view name;  // the PC key table's name of the same key
};

// Every key of a US PC keyboard that has codes. The modifiers, the lock keys and keys a PC
// keyboard lacks are not here: they are a press without a key. Laid out by keyboard rows.
// clang-format off
inline constexpr DomKey kDomKeys[] = {
    {"KeyA", "a"}, {"KeyB", "b"}, {"KeyC", "c"}, {"KeyD", "d"}, {"KeyE", "e"}, {"KeyF", "f"},
    {"KeyG", "g"}, {"KeyH", "h"}, {"KeyI", "i"}, {"KeyJ", "j"}, {"KeyK", "k"}, {"KeyL", "l"},
    {"KeyM", "m"}, {"KeyN", "n"}, {"KeyO", "o"}, {"KeyP", "p"}, {"KeyQ", "q"}, {"KeyR", "r"},
    {"KeyS", "s"}, {"KeyT", "t"}, {"KeyU", "u"}, {"KeyV", "v"}, {"KeyW", "w"}, {"KeyX", "x"},
    {"KeyY", "y"}, {"KeyZ", "z"},
    {"Digit0", "0"}, {"Digit1", "1"}, {"Digit2", "2"}, {"Digit3", "3"}, {"Digit4", "4"},
    {"Digit5", "5"}, {"Digit6", "6"}, {"Digit7", "7"}, {"Digit8", "8"}, {"Digit9", "9"},
    {"Minus", "-"}, {"Equal", "="}, {"BracketLeft", "["}, {"BracketRight", "]"},
    {"Semicolon", ";"}, {"Quote", "'"}, {"Backquote", "`"}, {"Backslash", "\\"},
    {"Comma", ","}, {"Period", "."}, {"Slash", "/"},
    {"Escape", "Escape"}, {"Backspace", "Backspace"}, {"Tab", "Tab"}, {"Enter", "Enter"},
    {"Space", "Space"},
    {"F1", "F1"}, {"F2", "F2"}, {"F3", "F3"}, {"F4", "F4"}, {"F5", "F5"}, {"F6", "F6"},
    {"F7", "F7"}, {"F8", "F8"}, {"F9", "F9"}, {"F10", "F10"}, {"F11", "F11"}, {"F12", "F12"},
    {"Home", "Home"}, {"End", "End"}, {"PageUp", "PageUp"}, {"PageDown", "PageDown"},
    {"Insert", "Insert"}, {"Delete", "Delete"},
    {"ArrowUp", "Up"}, {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"Numpad0", "Keypad0"}, {"Numpad1", "Keypad1"}, {"Numpad2", "Keypad2"},
    {"Numpad3", "Keypad3"}, {"Numpad4", "Keypad4"}, {"Numpad5", "Keypad5"},
    {"Numpad6", "Keypad6"}, {"Numpad7", "Keypad7"}, {"Numpad8", "Keypad8"},
    {"Numpad9", "Keypad9"}, {"NumpadDecimal", "KeypadPeriod"}, {"NumpadEnter", "KeypadEnter"},
    {"NumpadDivide", "KeypadDivide"}, {"NumpadMultiply", "KeypadMultiply"},
    {"NumpadSubtract", "KeypadMinus"}, {"NumpadAdd", "KeypadPlus"},
};
// clang-format on

inline constexpr int kNoDomKey = -1;

// The key's place in kDomKeys, which also tells a held key from another; kNoDomKey when the
// table does not know it.
constexpr int DomKeyIndex(std::string_view code) {
  for (size_t i = 0; i < std::size(kDomKeys); ++i) {
    if (kDomKeys[i].code == code) return static_cast<int>(i);
  }
  return kNoDomKey;
}

}  // namespace korvela
