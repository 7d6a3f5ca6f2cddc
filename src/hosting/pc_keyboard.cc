// The key table of a US PC keyboard, by key name.
#include "hosting/pc_keyboard.h"

#include <cstdint>

namespace korvela {
namespace {

// A key with its scan code and its character without and with Shift. Keys whose character is 0
// (arrows, function keys, the editing block) are read by the game through their scan code.
struct KeyEntry {
  std::string_view name;
  uint8_t scan_code;
  uint8_t plain;
  uint8_t shifted;
};

// Everything but the letters, which follow their keyboard rows below, and the keypad's digits.
constexpr KeyEntry kKeyTable[] = {
    {"Escape", 1, 27, 27},
    {"1", 2, '1', '!'},
    {"2", 3, '2', '@'},
    {"3", 4, '3', '#'},
    {"4", 5, '4', '$'},
    {"5", 6, '5', '%'},
    {"6", 7, '6', '^'},
    {"7", 8, '7', '&'},
    {"8", 9, '8', '*'},
    {"9", 10, '9', '('},
    {"0", 11, '0', ')'},
    {"-", 12, '-', '_'},
    {"=", 13, '=', '+'},
    {"Backspace", 14, 8, 8},
    // Shift+Tab is the BIOS's back-tab: character 0 with the Tab key's scan code.
    {"Tab", 15, 9, 0},
    {"[", 26, '[', '{'},
    {"]", 27, ']', '}'},
    {"Enter", 28, 13, 13},
    {"KeypadEnter", 28, 13, 13},
    {";", 39, ';', ':'},
    {"'", 40, '\'', '"'},
    {"`", 41, '`', '~'},
    {"\\", 43, '\\', '|'},
    {",", 51, ',', '<'},
    {".", 52, '.', '>'},
    {"/", 53, '/', '?'},
    {"KeypadDivide", 53, '/', '/'},
    {"KeypadMultiply", 55, '*', '*'},
    {"Space", 57, ' ', ' '},
    {"F1", 59, 0, 0},
    {"F2", 60, 0, 0},
    {"F3", 61, 0, 0},
    {"F4", 62, 0, 0},
    {"F5", 63, 0, 0},
    {"F6", 64, 0, 0},
    {"F7", 65, 0, 0},
    {"F8", 66, 0, 0},
    {"F9", 67, 0, 0},
    {"F10", 68, 0, 0},
    {"Home", 71, 0, 0},
    {"Up", 72, 0, 0},
    {"PageUp", 73, 0, 0},
    {"KeypadMinus", 74, '-', '-'},
    {"Left", 75, 0, 0},
    {"Right", 77, 0, 0},
    {"KeypadPlus", 78, '+', '+'},
    {"End", 79, 0, 0},
    {"Down", 80, 0, 0},
    {"PageDown", 81, 0, 0},
    {"Insert", 82, 0, 0},
    {"Delete", 83, 0, 0},
    {"F11", 133, 0, 0},
    {"F12", 134, 0, 0},
};

// The keypad's digit keys share their scan codes with the editing block: with Num Lock they give
// the digit, without it they are the arrows, Home, End and so on. The middle key 5 has no
// meaning without Num Lock.
struct KeypadEntry {
  std::string_view name;
  uint8_t scan_code;
  uint8_t digit;
  bool navigates;
};

constexpr KeypadEntry kKeypadTable[] = {
    {"Keypad7", 71, '7', true}, {"Keypad8", 72, '8', true},      {"Keypad9", 73, '9', true},
    {"Keypad4", 75, '4', true}, {"Keypad5", 76, '5', false},     {"Keypad6", 77, '6', true},
    {"Keypad1", 79, '1', true}, {"Keypad2", 80, '2', true},      {"Keypad3", 81, '3', true},
    {"Keypad0", 82, '0', true}, {"KeypadPeriod", 83, '.', true},
};

// The letter rows of a US keyboard and the scan code of each row's first key.
struct LetterRow {
  std::string_view letters;
  uint8_t first_scan_code;
};

constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

}  // namespace

std::optional<Key> PcKeyCodes(std::string_view name, KeyLocks locks) {
  if (name.size() == 1) {
    for (const LetterRow& row : kLetterRows) {
      const size_t place = row.letters.find(name[0]);
      if (place == std::string_view::npos) continue;
      // Caps Lock turns Shift round for letters only, as on a PC.
      const uint8_t letter = static_cast<uint8_t>(name[0]);
      const uint8_t character = locks.shift != locks.caps_lock ? letter - 'a' + 'A' : letter;
      return Key{character, static_cast<uint8_t>(row.first_scan_code + place)};
    }
  }
  for (const KeyEntry& entry : kKeyTable) {
    if (name == entry.name) return Key{locks.shift ? entry.shifted : entry.plain, entry.scan_code};
  }
  for (const KeypadEntry& entry : kKeypadTable) {
    if (name != entry.name) continue;
    if (locks.num_lock) return Key{entry.digit, entry.scan_code};
    if (entry.navigates) return Key{0, entry.scan_code};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace korvela
