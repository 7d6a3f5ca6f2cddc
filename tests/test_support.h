// Helpers shared by the unit and game tests: text read from the picture by the font table, a
// game with start-up done on a scripted host, the tests' own reading of the map, and the
// player's marker from its table.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "hosting/scripted_host.h"
#include "machine/font_8x16.h"
#include "machine/picture.h"
#include "world/cell_geometry.h"

namespace korvela::test_support {

// ---------------------------------------------------------------------------------------------
// Text, read from the glyph bits of the font table itself: a test of the text grid must not
// take its expectation from the text grid.

// Whether the cell in row r, column c (from pixel (8c - 8, 16r - 16)) shows the character's
// glyph in the colours, pixel by pixel.
inline bool CellShows(const Picture& picture, int row, int column, unsigned char character,
                      int foreground, int background) {
  const int left = 8 * column - 8;
  const int top = 16 * row - 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = kFont8x16[character][y] & (0x80 >> x);
      if (picture.At(left + x, top + y) != (set ? foreground : background)) return false;
    }
  }
  return true;
}

// Whether the text stands from (row, column) on in the colours, every pixel of every cell.
inline ::testing::AssertionResult ShowsText(const Picture& picture, int row, int column,
                                            std::string_view text, int foreground = 15,
                                            int background = 0) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    if (!CellShows(picture, row, at, static_cast<unsigned char>(text[i]), foreground, background)) {
      return ::testing::AssertionFailure()
             << "the cell in row " << row << ", column " << at << " does not show '" << text[i]
             << "' of \"" << text << "\" in colour " << foreground << " on " << background;
    }
  }
  return ::testing::AssertionSuccess();
}

// The text of a row read back from its pixels: each cell is the printable ASCII character whose
// glyph it shows exactly in the colour on black, or '?' for anything else. Trailing spaces are
// dropped, so a black row reads as "".
inline std::string ReadRow(const Picture& picture, int row, int foreground = 15) {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    char found = '?';
    for (int c = 32; c < 127 && found == '?'; ++c) {
      if (CellShows(picture, row, column, static_cast<unsigned char>(c), foreground, 0)) {
        found = static_cast<char>(c);
      }
    }
    text.push_back(found);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// ---------------------------------------------------------------------------------------------
// The game on a scripted host.

// A script that holds until more polls than any test makes, so the window never closes by itself.
inline constexpr int kNeverEnoughPolls = 1 << 30;

// A scripted host that looks at every checkpoint and calls a hook there, so a test can look at
// the picture in the middle of a pass.
class HookedHost : public ScriptedHost {
 public:
  std::function<void(const Picture&, ServiceCall)> hook;

 private:
  int Look(Picture& picture, ServiceCall call) override {
    if (hook) hook(picture, call);
    ScriptedHost::Look(picture, call);
    return 1;
  }
};

// Start-up done, with the host held open for as many passes as the test runs: the script ends
// in a hold longer than any test's polls. The keys given are typed ahead; a test whose keys
// come in a wait writes its own script instead, which the hold then follows. The test then
// drives the phases or the passes itself, or runs up to the story or to exploration.
struct StartedGame {
  HookedHost host;
  ScreenServices services{host};
  Game game{services};

  explicit StartedGame(const std::vector<Key>& keys = {})
      : StartedGame([&keys](ScriptedHost& script) {
          for (Key key : keys) script.Type(key);
        }) {}

  explicit StartedGame(const std::function<void(ScriptedHost&)>& script) {
    script(host);
    host.AfterPolls(kNeverEnoughPolls);
    StartUp(game);
  }

  const Picture& picture() const { return services.picture(); }

  // Runs the title menu until it leaves for the story; false when the window closed first.
  bool RunUntilTheStory() {
    try {
      TitleMenu(game);
    } catch (const ProgramEnd&) {
      return false;
    }
    return true;
  }

  // Runs the title menu and the story screens, up to exploration's first pass; false when the
  // window closed first.
  bool RunUntilExploration() {
    if (!RunUntilTheStory()) return false;
    try {
      StoryScreens(game);
    } catch (const ProgramEnd&) {
      return false;
    }
    return true;
  }

  // Puts the player on a cell with the view offsets that movement keeps for it.
  void PlaceAt(int cell) {
    game.state.PlayerCell = cell;
    const ViewOffsets offsets = ViewOffsetsFor(cell);
    game.state.ViewOffsetX = offsets.x;
    game.state.ViewOffsetY = offsets.y;
  }
};

// ---------------------------------------------------------------------------------------------
// The tests' own reading of the map, so that their expectations come neither from the game's
// loader nor from its rule of which cells can be entered.

// The map's 61 rows as they stand in the game's map text, one digit per cell.
inline const std::vector<std::string>& MapRows() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> result;
    std::string row;
    for (int i = 0; i < kLastCell; ++i) {
      row += MapText[2 * i];
      if (row.size() == kMapColumns) result.push_back(std::move(row)), row.clear();
    }
    return result;
  }();
  return rows;
}

// The code of a cell from 1 to 5978.
inline int CodeAt(int cell) { return MapRows()[RowOf(cell) - 1][ColumnOf(cell) - 1] - '0'; }

// Water, mountain, and the horizontal and vertical walls refuse a step.
inline constexpr std::array<int, 4> kCodesThatBlock = {0, 4, 7, 8};

constexpr bool Blocks(int code) {
  for (int blocking : kCodesThatBlock) {
    if (code == blocking) return true;
  }
  return false;
}
constexpr bool Blocks(TerrainCode code) { return Blocks(static_cast<int>(code)); }

// Inside the map and not of a code that refuses a step.
inline bool EnterableCell(int cell) {
  return cell >= 1 && cell <= kLastCell && !Blocks(CodeAt(cell));
}

// A breadth-first search from a cell over the enterable cells, by the arrow keys' steps. The
// start counts as reached whatever its code, so it may be a cell that cannot be entered.
struct MapSearch {
  std::vector<int> came_from;  // 0 for a cell not reached; the start comes from itself
  std::vector<Key> key_into;

  explicit MapSearch(int from) : came_from(kLastCell + 1, 0), key_into(kLastCell + 1) {
    const std::array<std::pair<int, Key>, 4> moves = {
        {{-kMapColumns, kUpKey}, {-1, kLeftKey}, {1, kRightKey}, {kMapColumns, kDownKey}}};
    std::deque<int> queue = {from};
    came_from[from] = from;
    while (!queue.empty()) {
      const int cell = queue.front();
      queue.pop_front();
      for (const auto& [delta, key] : moves) {
        const int next = cell + delta;
        if (!EnterableCell(next) || came_from[next] != 0) continue;
        came_from[next] = cell;
        key_into[next] = key;
        queue.push_back(next);
      }
    }
  }
};

// Every cell the player can reach from a cell, that cell included.
inline std::set<int> ReachableCells(int from) {
  const MapSearch search(from);
  std::set<int> cells;
  for (int cell = 1; cell <= kLastCell; ++cell) {
    if (search.came_from[cell] != 0) cells.insert(cell);
  }
  return cells;
}

// The arrow keys that walk the shortest way from one cell to another over enterable cells;
// empty when there is none.
inline std::vector<Key> PathKeys(int from, int to) {
  const MapSearch search(from);
  std::vector<Key> keys;
  if (search.came_from[to] == 0) return keys;
  for (int cell = to; cell != from; cell = search.came_from[cell]) {
    keys.insert(keys.begin(), search.key_into[cell]);
  }
  return keys;
}

// ---------------------------------------------------------------------------------------------
// The player's marker: six boxes from its table, always at the player's place on the screen.

struct MarkerBox {
  int x1, y1, x2, y2, color;
};
inline constexpr MarkerBox kMarker[] = {{330, 250, 350, 270, 4},  {334, 240, 346, 248, 14},
                                        {320, 254, 328, 260, 14}, {352, 254, 360, 260, 14},
                                        {330, 272, 338, 280, 14}, {342, 272, 350, 280, 14}};

// The colour of the marker at a pixel, or -1 where the marker leaves the picture alone.
inline int MarkerAt(int x, int y) {
  int color = -1;
  for (const MarkerBox& box : kMarker) {
    if (x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2) color = box.color;
  }
  return color;
}

inline ::testing::AssertionResult ShowsMarker(const Picture& picture) {
  for (int y = 240; y <= 280; ++y) {
    for (int x = 320; x <= 360; ++x) {
      const int color = MarkerAt(x, y);
      if (color >= 0 && picture.At(x, y) != color) {
        return ::testing::AssertionFailure()
               << "marker pixel (" << x << ", " << y << ") is " << int{picture.At(x, y)};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvela::test_support
