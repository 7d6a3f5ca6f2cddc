// The translation of the window's key presses into the key buffer's PC BIOS (character, scan
// code) pairs.
#pragma once

#include <SDL.h>

#include <optional>

#include "machine/key_buffer.h"

namespace korvela {

// The codes a US keyboard's BIOS gives the key, with Shift and Caps Lock choosing the character
// of letters, digits and punctuation; nothing for a key without codes (a lone modifier, a lock
// key, a key a PC lacks), which is a press without a key. Ctrl and Alt are not looked at: the game
// reads only the plain keys.
std::optional<Key> TranslateKey(SDL_Keycode keycode, Uint16 modifiers);

}  // namespace korvela
