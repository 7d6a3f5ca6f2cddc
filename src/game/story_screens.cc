// The story screens: the history of Korvela, a wait for a key, then the player's own history.
#include <array>
#include <string_view>

#include "game/game.h"

namespace korvela {
namespace {

// One continuous text, wrapped between words so that every line fits its row.
constexpr std::array<std::string_view, 19> kHistoryLines = {
    "Around the year 30 the first settlers came down out of the mountains",
    "and built their huts beside the wide river of Korvela. For",
    "three generations they tilled the land in peace, but then monsters came out of",
    "the dark forests of the east. From the year 112 on beasts of every kind",
    "roamed the hills, burned the farms and carried off the herds, and no sword",
    "could stand against them. Then, in 168, the first users of magic appeared",
    "among the farmers. With fire and word they drove the beasts back",
    "toward the swamps of the south, where they still lurk to this day.",
    "In the year 203 the thankful people raised a mighty palace for the",
    "masters of magic on the river's banks.",
    "For two hundred years the palace guided Korvela wisely and well.",
    "But in 411 a horde of demons broke out from the swamps of the south",
    "and burned the palace to ruins; its masters fell, to the last man.",
    "With the palace gone, the lords of the provinces each claimed the crown",
    "for themselves. For more than a hundred years the rival leaders fought over",
    "the broken land, and every peace they made was broken within a year.",
    "In the year 590 a ruthless warrior came forth from the eastern hills.",
    "He rebuilt the palace, and gained power over the neighbouring provinces.",
    "Their rulers fortify themselves and await a siege.",
};

}  // namespace

// Both screens print from the top of a cleared screen and set no colour and no position: the
// rows follow from the line breaks, and the colour is the white that the title menu left set.
void StoryScreens(Game& game) {
  ScreenServices& screen = game.screen;

  screen.ClearScreen();
  screen.Print("");
  screen.Print("History of Korvela:");
  for (std::string_view line : kHistoryLines) screen.Print(line);
  screen.Print("");
  screen.Print("");
  screen.Print("(Press any key to continue)");
  // The key that ends the wait stays in the buffer, so the first exploration pass reads it.
  screen.WaitForKeyPress();

  screen.ClearScreen();
  screen.Print("");
  screen.Print("Your history:");
  screen.Print("You were born in the year 575");
  // No wait follows: exploration draws over these lines at once.
}

}  // namespace korvela
