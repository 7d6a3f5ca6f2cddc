// The game's global values, the game as a whole, and its phases in their order.
#pragma once

#include <optional>
#include <string>

#include "machine/screen_services.h"
#include "view/tile_art.h"
#include "world/world_map.h"

namespace korvela {

// Every value holds a whole number far below 2^24, so int behaves as the game's numbers do.
struct GameState {
  int MenuSelection = 0;
  std::string KeyText;
  int ViewOffsetX = 0;
  int ViewOffsetY = 0;
  int PlayerCell = 0;
  // The map view's counters and the corner of the cell being drawn.
  int PassCell = 0;
  int PassRow = 0;
  int PassColumn = 0;
  int CellScreenX = 0;
  int CellScreenY = 0;
};

struct Game {
  explicit Game(ScreenServices& services) : screen(services) {}

  ScreenServices& screen;
  WorldMap world;
  GameState state;
  // What the artwork left in each square of the view, for passes over a view that stands still.
  ArtworkMemo artwork;
  // The kept place that "Continue a game" goes back to, once the player has chosen it.
  std::optional<int> continue_at;
};

// The whole program on the game thread: start-up, then the phases in their fixed order.
// Returns the exit status once something ends the program.
int RunGame(Host& host);
// The same, on services made by the caller, who can then look at the picture it left.
int RunGame(ScreenServices& services);

// Start-up: the mode switch, the map, the start values, the screen clear.
void StartUp(Game& game);

// The title menu: returns when "Start a new game" is chosen, or "Continue a game" with a place
// kept (continue_at then holds it).
void TitleMenu(Game& game);
// One pass of the title menu; true when the pass leaves the menu.
bool TitleMenuPass(Game& game);

void StoryScreens(Game& game);

// Puts the explorer back on the kept cell, with the view offsets that keep it under the marker,
// on a cleared screen: exploration goes on from there.
void ContinueAt(Game& game, int cell);
// Whether a place kept by an earlier run can be gone back to: a cell the explorer can stand on.
// A host that reads a kept place checks it with this.
bool CanContinueAt(int cell);

[[noreturn]] void ExplorationLoop(Game& game);
void ExplorationPass(Game& game);

enum class Step { kUp, kLeft, kRight, kDown };
void TryStep(Game& game, Step step);

}  // namespace korvela
