// The artwork: each terrain code's picture, the black clearing square and the player's marker,
// all made of the screen's primitives.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/screen_services.h"
#include "world/world_map.h"

namespace korvela {

// Draws the picture of the code with its top-left corner at (x, y), inside the 41 x 41 square
// from (x, y) to (x + 40, y + 40). Codes without artwork (Gate, and code 5) draw nothing.
void TileArt(ScreenServices& screen, TerrainCode code, int x, int y);

// The codes that do not clear their square first (water, mountain, castle) leave a picture that
// their artwork, drawn over it again, leaves as it is at every call; so does the marker. The memo
// keeps what each square of the view's grid showed after its artwork and whether anything has
// changed it since, so a pass over a view that stands still makes those calls without drawing
// them, and a clearing code's calls too where no look can come among them.
class ArtworkMemo {
 public:
  ArtworkMemo();
  ~ArtworkMemo();
  ArtworkMemo(const ArtworkMemo&) = delete;
  ArtworkMemo& operator=(const ArtworkMemo&) = delete;

  // TileArt, remembering what it leaves.
  void Draw(ScreenServices& screen, TerrainCode code, int x, int y);
  // The same for the player's marker.
  void DrawPlayerMarker(ScreenServices& screen);

 private:
  struct Square;
  std::vector<Square> squares_;
  // The count of changes of the marker's blocks right after it was last drawn.
  std::optional<uint64_t> marker_changes_;
};
// One black filled box over the cell's 41 x 41 square.
void ClearCell(ScreenServices& screen, int x, int y);
// Whether the code has a picture: every code but Gate and code 5.
bool HasArtwork(TerrainCode code);
// Six filled boxes inside the player's cell at (320, 240) to (360, 280), whatever the view.
void DrawPlayerMarker(ScreenServices& screen);

}  // namespace korvela
