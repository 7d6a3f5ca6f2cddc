// The PC keyboard's key table: the (character, scan code) pair that a US keyboard's BIOS gives for
// each key, shared by every host that turns its own key presses into the key buffer's codes.
#pragma once

#include <optional>
#include <string_view>

#include "machine/key_buffer.h"

namespace korvela {

// The state of Shift and of the two locks that change what a key gives.
struct KeyLocks {
  bool shift = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// Keys that type a character are named by their character without Shift on a US keyboard: "a" to
// "z", "0" to "9", "-", "=", "[", "]", ";", "'", "`", "\\", ",", ".", "/". The others are
// "Escape", "Backspace", "Tab", "Enter", "Space", "F1" to "F12", "Home", "End", "PageUp",
// "PageDown", "Insert", "Delete", "Up", "Down", "Left", "Right", and on the keypad "Keypad0" to
// "Keypad9", "KeypadPeriod", "KeypadEnter", "KeypadDivide", "KeypadMultiply", "KeypadMinus",
// "KeypadPlus".
//
// Returns the key's codes, or nothing for a key without codes (a lone modifier, a lock key, the
// keypad's 5 without Num Lock, a name a PC keyboard lacks): such a key is a press without a key.
std::optional<Key> PcKeyCodes(std::string_view name, KeyLocks locks);

}  // namespace korvela
