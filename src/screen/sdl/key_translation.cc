// The key table: SDL key codes to the (character, scan code) pairs a PC BIOS gives for a US
// keyboard.
#include "screen/sdl/key_translation.h"

#include <array>

namespace korvela {
namespace {

// A key with its scan code and its character without and with Shift. Keys whose character is 0
// (arrows, function keys, the editing block) are read by the game through their scan code.
struct KeyEntry {
  SDL_Keycode keycode;
  uint8_t scan_code;
  uint8_t plain;
  uint8_t shifted;
};

// Everything but the letters, which follow their keyboard rows below.
constexpr KeyEntry kKeyTable[] = {
    {SDLK_ESCAPE, 1, 27, 27},
    {SDLK_1, 2, '1', '!'},
    {SDLK_2, 3, '2', '@'},
    {SDLK_3, 4, '3', '#'},
    {SDLK_4, 5, '4', '$'},
    {SDLK_5, 6, '5', '%'},
    {SDLK_6, 7, '6', '^'},
    {SDLK_7, 8, '7', '&'},
    {SDLK_8, 9, '8', '*'},
    {SDLK_9, 10, '9', '('},
    {SDLK_0, 11, '0', ')'},
    {SDLK_MINUS, 12, '-', '_'},
    {SDLK_EQUALS, 13, '=', '+'},
    {SDLK_BACKSPACE, 14, 8, 8},
    // Shift+Tab is the BIOS's back-tab: character 0 with the Tab key's scan code.
    {SDLK_TAB, 15, 9, 0},
    {SDLK_LEFTBRACKET, 26, '[', '{'},
    {SDLK_RIGHTBRACKET, 27, ']', '}'},
    {SDLK_RETURN, 28, 13, 13},
    {SDLK_KP_ENTER, 28, 13, 13},
    {SDLK_SEMICOLON, 39, ';', ':'},
    {SDLK_QUOTE, 40, '\'', '"'},
    {SDLK_BACKQUOTE, 41, '`', '~'},
    {SDLK_BACKSLASH, 43, '\\', '|'},
    {SDLK_COMMA, 51, ',', '<'},
    {SDLK_PERIOD, 52, '.', '>'},
    {SDLK_SLASH, 53, '/', '?'},
    {SDLK_KP_DIVIDE, 53, '/', '/'},
    {SDLK_KP_MULTIPLY, 55, '*', '*'},
    {SDLK_SPACE, 57, ' ', ' '},
    {SDLK_F1, 59, 0, 0},
    {SDLK_F2, 60, 0, 0},
    {SDLK_F3, 61, 0, 0},
    {SDLK_F4, 62, 0, 0},
    {SDLK_F5, 63, 0, 0},
    {SDLK_F6, 64, 0, 0},
    {SDLK_F7, 65, 0, 0},
    {SDLK_F8, 66, 0, 0},
    {SDLK_F9, 67, 0, 0},
    {SDLK_F10, 68, 0, 0},
    {SDLK_HOME, 71, 0, 0},
    {SDLK_UP, 72, 0, 0},
    {SDLK_PAGEUP, 73, 0, 0},
    {SDLK_KP_MINUS, 74, '-', '-'},
    {SDLK_LEFT, 75, 0, 0},
    {SDLK_RIGHT, 77, 0, 0},
    {SDLK_KP_PLUS, 78, '+', '+'},
    {SDLK_END, 79, 0, 0},
    {SDLK_DOWN, 80, 0, 0},
    {SDLK_PAGEDOWN, 81, 0, 0},
    {SDLK_INSERT, 82, 0, 0},
    {SDLK_DELETE, 83, 0, 0},
    {SDLK_F11, 133, 0, 0},
    {SDLK_F12, 134, 0, 0},
};

// The keypad's digit keys share their scan codes with the editing block: with Num Lock they give
// the digit, without it they are the arrows, Home, End and so on. The middle key 5 has no
// meaning without Num Lock.
struct KeypadEntry {
  SDL_Keycode keycode;
  uint8_t scan_code;
  uint8_t digit;
  bool navigates;
};

constexpr KeypadEntry kKeypadTable[] = {
    {SDLK_KP_7, 71, '7', true}, {SDLK_KP_8, 72, '8', true},      {SDLK_KP_9, 73, '9', true},
    {SDLK_KP_4, 75, '4', true}, {SDLK_KP_5, 76, '5', false},     {SDLK_KP_6, 77, '6', true},
    {SDLK_KP_1, 79, '1', true}, {SDLK_KP_2, 80, '2', true},      {SDLK_KP_3, 81, '3', true},
    {SDLK_KP_0, 82, '0', true}, {SDLK_KP_PERIOD, 83, '.', true},
};

// The letter rows of a US keyboard and the scan code of each row's first key.
struct LetterRow {
  const char* letters;
  uint8_t first_scan_code;
};

constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

constexpr std::array<SDL_Keycode, 13> kModifierKeys = {
    SDLK_LSHIFT,       SDLK_RSHIFT,     SDLK_LCTRL,       SDLK_RCTRL, SDLK_LALT,
    SDLK_RALT,         SDLK_LGUI,       SDLK_RGUI,        SDLK_MODE,  SDLK_CAPSLOCK,
    SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK, SDLK_APPLICATION,
};

Translation KeyOf(uint8_t character, uint8_t scan_code) {
  return {PressKind::kKey, Key{character, scan_code}};
}

}  // namespace

bool IsModifierKey(SDL_Keycode keycode) {
  for (SDL_Keycode modifier : kModifierKeys) {
    if (keycode == modifier) return true;
  }
  return false;
}

Translation TranslateKey(SDL_Keycode keycode, Uint16 modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool caps = (modifiers & KMOD_CAPS) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;

  for (const LetterRow& row : kLetterRows) {
    for (int i = 0; row.letters[i] != '\0'; ++i) {
      if (keycode != row.letters[i]) continue;
      // Caps Lock turns Shift round for letters only, as on a PC.
      const uint8_t letter = static_cast<uint8_t>(row.letters[i]);
      const uint8_t character = shift != caps ? letter - 'a' + 'A' : letter;
      return KeyOf(character, static_cast<uint8_t>(row.first_scan_code + i));
    }
  }
  for (const KeyEntry& entry : kKeyTable) {
    if (keycode == entry.keycode) {
      return KeyOf(shift ? entry.shifted : entry.plain, entry.scan_code);
    }
  }
  for (const KeypadEntry& entry : kKeypadTable) {
    if (keycode != entry.keycode) continue;
    if (num_lock) return KeyOf(entry.digit, entry.scan_code);
    if (entry.navigates) return KeyOf(0, entry.scan_code);
    return {};
  }
  return {};
}

}  // namespace korvela
