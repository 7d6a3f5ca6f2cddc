// Helpers shared by the artwork, map view and exploration tests: an open host, a game set up by
// start-up, the map read from its rows, text compared against a separate print, and paths.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "screen/picture.h"
#include "screen/scripted_host.h"
#include "screen/text_grid.h"

namespace korvela::testing {

// A script that holds until more polls than any test makes, so the window never closes by itself.
inline constexpr int kNeverEnoughPolls = 1 << 30;

// A scripted host that also calls a hook at every checkpoint, so a test can look at the picture
// in the middle of a pass.
class HookedHost : public ScriptedHost {
 public:
  std::function<void(const Picture&, ServiceCall)> hook;

  void Checkpoint(Picture& picture, ServiceCall call) override {
    if (hook) hook(picture, call);
    ScriptedHost::Checkpoint(picture, call);
  }
};

// Start-up done, with the host held open for as many passes as the test runs.
struct StartedGame {
  HookedHost host;
  ScreenServices services{host};
  Game game{services};

  explicit StartedGame(std::initializer_list<Key> keys = {}) {
    host.Type(keys).AfterPolls(kNeverEnoughPolls);
    StartUp(game);
  }

  const Picture& picture() const { return services.picture(); }

  // Puts the player on a cell with the view offsets that movement keeps for it.
  void PlaceAt(int cell) {
    game.state.PlayerCell = cell;
    game.state.ViewOffsetX = 40 * ColumnOf(cell) - 360;
    game.state.ViewOffsetY = 40 * RowOf(cell) - 280;
  }
};

// Whether the pixels of the text cells from (row, column) on match the text printed alone, in
// the given colours, on a separate picture.
inline ::testing::AssertionResult ShowsText(const Picture& picture, int row, int column,
                                            std::string_view text, int foreground = 15,
                                            int background = 0) {
  static Picture expected;  // large: kept off the stack
  expected.Fill(0);
  TextGrid grid(expected);
  grid.SetColor(foreground, background);
  grid.Locate(row, column);
  grid.Print(text);
  const int top = 16 * (row - 1);
  const int left = 8 * (column - 1);
  for (int y = top; y < top + 16; ++y) {
    for (int x = left; x < left + 8 * static_cast<int>(text.size()); ++x) {
      if (picture.At(x, y) != expected.At(x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") differs from the text \"" << text << "\"";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The map's 61 rows as they stand in the game's map text, one digit per cell, read here on
// their own so that the tests' expectations do not come from the game's loader.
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

inline int CodeAt(int cell) { return MapRows()[RowOf(cell) - 1][ColumnOf(cell) - 1] - '0'; }

inline bool Enterable(int code) { return code != 0 && code != 4 && code != 7 && code != 8; }

// Inside the map and not one of the codes that refuse a step.
inline bool EnterableCell(int cell) {
  return cell >= 1 && cell <= kLastCell && Enterable(CodeAt(cell));
}

// The arrow keys that walk the shortest way from one cell to another over enterable cells;
// empty when there is none. Every cell on the way is entered, so the start itself may be a cell
// that cannot be entered.
inline std::vector<Key> PathKeys(int from, int to) {
  const std::array<std::pair<int, Key>, 4> moves = {
      {{-kMapColumns, kUpKey}, {-1, kLeftKey}, {1, kRightKey}, {kMapColumns, kDownKey}}};
  std::vector<int> came_from(kLastCell + 1, 0);
  std::vector<Key> key_into(kLastCell + 1);
  std::deque<int> queue = {from};
  came_from[from] = from;
  while (!queue.empty()) {
    const int cell = queue.front();
    queue.pop_front();
    if (cell == to) break;
    for (const auto& [delta, key] : moves) {
      const int next = cell + delta;
      if (!EnterableCell(next) || came_from[next] != 0) continue;
      came_from[next] = cell;
      key_into[next] = key;
      queue.push_back(next);
    }
  }
  std::vector<Key> keys;
  if (came_from[to] == 0) return keys;
  for (int cell = to; cell != from; cell = came_from[cell])
    keys.insert(keys.begin(), key_into[cell]);
  return keys;
}

}  // namespace korvela::testing
