// The map pass: the walk over the world with its counter readout, the cells' artwork and the
// player's marker.
#pragma once

#include "game/game.h"

namespace korvela {

// One pass over WorldMap from cell 1: the counter readout before every cell, each cell's
// artwork at its place in the view, the marker after every completed row. It ends when the
// counter passes the cell six rows below the player, or the last cell of the map.
void DrawMapPass(Game& game);

// The pass ends once the counter passes this many cells beyond the player: six rows of 98.
inline constexpr int kPassReachBeyondPlayer = 6 * kMapColumns;

// The counter readout's text position.
inline constexpr int kCounterRow = 1;
inline constexpr int kCounterColumn = 50;

}  // namespace korvela
