// The translation of the window's key presses into the key buffer's PC BIOS (character, scan
// code) pairs.
#pragma once

#include <SDL.h>

#include <optional>

#include "machine/key_buffer.h"

namespace korvela {

// What one key-down does to the key buffer.
enum class PressKind {
  kKey,         // a key with codes: it goes into the buffer and may repeat
  kWithoutKey,  // a lone modifier or a key with no PC code: it ends a wait and leaves nothing
};

struct Translation {
  PressKind kind = PressKind::kWithoutKey;
  Key key;
};

// The codes a US keyboard's BIOS gives the key, with Shift and Caps Lock choosing the character
// of letters, digits and punctuation. Ctrl and Alt are not looked at: the game reads only the
// plain keys.
Translation TranslateKey(SDL_Keycode keycode, Uint16 modifiers);

// Shift, Ctrl, Alt, the GUI keys and the lock keys.
bool IsModifierKey(SDL_Keycode keycode);

}  // namespace korvela
