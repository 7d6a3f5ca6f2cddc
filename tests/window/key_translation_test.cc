// The window's key table: the PC BIOS codes each key gives, with and without Shift, Caps Lock
// and Num Lock.
#include "platform/sdl/key_translation.h"

#include <gtest/gtest.h>

#include "support/keys.h"

namespace korvela {
namespace {

// One row of the table: the key press going in, as SDL reports it, and the pair of codes expected
// out. The name serves only to tell the rows apart in a failure message.
struct Case {
  const char* name;
  SDL_Keycode keycode;
  // A mask of SDL's KMOD bits, which can be combined: KMOD_CAPS | KMOD_RSHIFT cancel out for a
  // letter, so the K key gives 'k' again.
  Uint16 modifiers;
  // Zero for keys that type no character, such as the arrows and F1 to F12; the scan code alone
  // then tells them apart.
  uint8_t character;
  // Follows the key, not its shift state: 'a' and 'A' both carry 30. It is not unique either,
  // since up (0, 72) and keypad 8 with Num Lock ('8', 72) differ only in the character. F12's 134
  // needs the unsigned range.
  uint8_t scan_code;
};

// The codes of a PC keyboard's BIOS for a US layout.
constexpr Case kCases[] = {
    {"enter", SDLK_RETURN, KMOD_NONE, 13, 28},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, 13, 28},
    {"up", SDLK_UP, KMOD_NONE, 0, 72},
    {"down", SDLK_DOWN, KMOD_NONE, 0, 80},
    {"left", SDLK_LEFT, KMOD_NONE, 0, 75},
    {"right", SDLK_RIGHT, KMOD_NONE, 0, 77},
    {"shifted right stays an arrow", SDLK_RIGHT, KMOD_LSHIFT, 0, 77},
    {"escape", SDLK_ESCAPE, KMOD_NONE, 27, 1},
    {"space", SDLK_SPACE, KMOD_NONE, 32, 57},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, 8, 14},
    {"tab", SDLK_TAB, KMOD_NONE, 9, 15},
    {"first of the top letter row", SDLK_q, KMOD_NONE, 'q', 16},
    {"last of the top letter row", SDLK_p, KMOD_NONE, 'p', 25},
    {"first of the middle row", SDLK_a, KMOD_NONE, 'a', 30},
    {"last of the middle row", SDLK_l, KMOD_NONE, 'l', 38},
    {"first of the bottom row", SDLK_z, KMOD_NONE, 'z', 44},
    {"last of the bottom row", SDLK_m, KMOD_NONE, 'm', 50},
    {"shifted letter", SDLK_a, KMOD_LSHIFT, 'A', 30},
    {"letter with caps lock", SDLK_k, KMOD_CAPS, 'K', 37},
    {"caps lock and shift give lower case", SDLK_k, KMOD_CAPS | KMOD_RSHIFT, 'k', 37},
    {"ctrl leaves the letter plain", SDLK_c, KMOD_LCTRL, 'c', 46},
    {"digit 1", SDLK_1, KMOD_NONE, '1', 2},
    {"digit 9", SDLK_9, KMOD_NONE, '9', 10},
    {"digit 0", SDLK_0, KMOD_NONE, '0', 11},
    {"shifted digit", SDLK_2, KMOD_LSHIFT, '@', 3},
    {"caps lock leaves digits alone", SDLK_2, KMOD_CAPS, '2', 3},
    {"minus", SDLK_MINUS, KMOD_NONE, '-', 12},
    {"equals", SDLK_EQUALS, KMOD_NONE, '=', 13},
    {"left bracket", SDLK_LEFTBRACKET, KMOD_NONE, '[', 26},
    {"right bracket", SDLK_RIGHTBRACKET, KMOD_NONE, ']', 27},
    {"semicolon", SDLK_SEMICOLON, KMOD_NONE, ';', 39},
    {"quote", SDLK_QUOTE, KMOD_NONE, '\'', 40},
    {"back quote", SDLK_BACKQUOTE, KMOD_NONE, '`', 41},
    {"backslash", SDLK_BACKSLASH, KMOD_NONE, '\\', 43},
    {"comma", SDLK_COMMA, KMOD_NONE, ',', 51},
    {"period", SDLK_PERIOD, KMOD_NONE, '.', 52},
    {"slash", SDLK_SLASH, KMOD_NONE, '/', 53},
    {"shifted slash", SDLK_SLASH, KMOD_LSHIFT, '?', 53},
    {"F1", SDLK_F1, KMOD_NONE, 0, 59},
    {"F10", SDLK_F10, KMOD_NONE, 0, 68},
    {"F11", SDLK_F11, KMOD_NONE, 0, 133},
    {"F12", SDLK_F12, KMOD_NONE, 0, 134},
    {"home", SDLK_HOME, KMOD_NONE, 0, 71},
    {"page up", SDLK_PAGEUP, KMOD_NONE, 0, 73},
    {"end", SDLK_END, KMOD_NONE, 0, 79},
    {"page down", SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
    {"insert", SDLK_INSERT, KMOD_NONE, 0, 82},
    {"delete", SDLK_DELETE, KMOD_NONE, 0, 83},
    {"keypad 8 without num lock is up", SDLK_KP_8, KMOD_NONE, 0, 72},
    {"keypad 6 without num lock is right", SDLK_KP_6, KMOD_NONE, 0, 77},
    {"keypad 8 with num lock is the digit", SDLK_KP_8, KMOD_NUM, '8', 72},
};

TEST(KeyTranslation, GivesTheBiosCodesOfEveryKeyInTheTable) {
  for (const Case& c : kCases) {
    const std::optional<Key> key = TranslateKey(c.keycode, c.modifiers);
    // Must stop the test here, because the next line dereferences the optional; the rows after a
    // key without a translation then go unchecked.
    ASSERT_TRUE(key.has_value()) << c.name;
    // Both codes are compared at once. A wrong pair is reported and the loop goes on to the next
    // row. The parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(*key, (Key{c.character, c.scan_code})) << c.name;
  }
}

// Checks against the shared key constants instead of literal numbers, so a change to either side
// alone shows up here.
TEST(KeyTranslation, TheGameSeesItsOwnKeysAsTheKeyBufferDefinesThem) {
  // An optional equals a plain Key only when it holds that value, so an empty result fails the
  // comparison without being dereferenced.
  EXPECT_EQ(TranslateKey(SDLK_RETURN, KMOD_NONE), kEnterKey);
  EXPECT_EQ(TranslateKey(SDLK_UP, KMOD_NONE), kUpKey);
  EXPECT_EQ(TranslateKey(SDLK_DOWN, KMOD_NONE), kDownKey);
  EXPECT_EQ(TranslateKey(SDLK_LEFT, KMOD_NONE), kLeftKey);
  EXPECT_EQ(TranslateKey(SDLK_RIGHT, KMOD_NONE), kRightKey);
  EXPECT_EQ(TranslateKey(SDLK_ESCAPE, KMOD_NONE), kEscapeKey);
  EXPECT_EQ(TranslateKey(SDLK_SPACE, KMOD_NONE), kSpaceKey);
}

// No key means an empty optional, which differs from a Key whose character is 0: that one is a
// real press, such as an arrow.
TEST(KeyTranslation, ModifiersAloneAndUnknownKeysGiveNoKey) {
  for (SDL_Keycode modifier : {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT,
                               SDLK_RALT, SDLK_LGUI, SDLK_RGUI, SDLK_CAPSLOCK}) {
    EXPECT_EQ(TranslateKey(modifier, KMOD_NONE), std::nullopt) << SDL_GetKeyName(modifier);
  }
  // Keys a PC keyboard does not have, and the keypad's middle key without Num Lock.
  for (SDL_Keycode unknown : {SDLK_F13, SDLK_PRINTSCREEN, SDLK_AUDIOPLAY, SDLK_KP_5}) {
    // The 5 key differs here from keypad 8 and 6, which turn into arrows under the same KMOD_NONE.
    EXPECT_EQ(TranslateKey(unknown, KMOD_NONE), std::nullopt) << SDL_GetKeyName(unknown);
  }
}

}  // namespace
}  // namespace korvela
