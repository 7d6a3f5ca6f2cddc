// The page's keys: every physical key the page knows has its codes in the PC key table.
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "hosting/pc_keyboard.h"

namespace korvela {
namespace {

TEST(DomKeys, EveryKeyOfThePageHasCodesInThePcKeyTable) {
  std::set<std::string_view> codes;
  std::set<std::string_view> names;
  for (const DomKey& key : kDomKeys) {
    // With Num Lock even the keypad's 5 has codes; a name the table lacks has none at all.
    EXPECT_TRUE(PcKeyCodes(key.name, {.num_lock = true}).has_value()) << key.code;
    codes.insert(key.code);
    names.insert(key.name);
  }
  // One entry per physical key and per name: a held key is told from another by its place.
  EXPECT_EQ(codes.size(), std::size(kDomKeys));
  EXPECT_EQ(names.size(), std::size(kDomKeys));
}

TEST(DomKeys, TheBrowsersNamesOfPhysicalKeys) {
  struct Case {
    std::string_view code;
    std::string_view name;  // empty: a press without a key
  };
  const Case cases[] = {
      {"KeyA", "a"},
      {"Digit1", "1"},
      {"ArrowUp", "Up"},
      {"Numpad8", "Keypad8"},
      {"NumpadEnter", "KeypadEnter"},
      {"NumpadSubtract", "KeypadMinus"},
      {"Backquote", "`"},
      {"Space", "Space"},
      {"ShiftLeft", ""},
      {"CapsLock", ""},
      {"IntlBackslash", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const int index = DomKeyIndex(c.code);
    if (c.name.empty()) {
      EXPECT_EQ(index, kNoDomKey) << c.code;
    } else {
      ASSERT_NE(index, kNoDomKey) << c.code;
      EXPECT_EQ(kDomKeys[index].name, c.name) << c.code;
    }
  }
}

}  // namespace
}  // namespace korvela
