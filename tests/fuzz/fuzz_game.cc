// The fuzz target: the headless game driven by arbitrary key scripts and error-report answers.
//
// The input is read byte by byte. The first byte chooses how the run starts: through the title
// menu and the story screens, or straight in exploration at a reachable cell (of the whole map or
// of its last row) chosen by the next two bytes. Then each byte is one pass: the keys typed ahead
// of it. Error reports and waits take their answers and keys from the bytes that follow. After
// every pass the target checks what the movement rules promise; a broken promise aborts, and so
// does any sanitizer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "support/walks.h"
#include "world/cell_geometry.h"

namespace korvela::fuzz {
namespace {

// Keeps each input cheap: an exploration pass draws the whole view.
constexpr int kMaxMenuPasses = 64;
constexpr int kMaxExplorationPasses = 40;
// The number of cells the player can reach from the start, the start cell included.
constexpr int kReachableCount = 2815;

[[noreturn]] void Fail(const char* what, int value) {
  std::fprintf(stderr, "fuzz: %s (%d)\n", what, value);
  std::abort();
}

WorldMap LoadedMap() {
  WorldMap map;
  LoadWorldMap(map);
  return map;
}

// The built-in map and the cells reachable from the start by steps that stand, found once.
struct World {
  World() : map(LoadedMap()), walks(map, kStartCell) {
    for (const int cell : walks.cells()) {
      if (RowOf(cell) == kMapRows) last_row_cells.push_back(cell);
    }
    if (static_cast<int>(walks.cells().size()) != kReachableCount) {
      Fail("cells reachable from the start", static_cast<int>(walks.cells().size()));
    }
  }
  WorldMap map;
  Walks walks;
  std::vector<int> last_row_cells;
};

const World& TheWorld() {
  static const World world;
  return world;
}

// The input as a stream of bytes; once it is used up every read gives 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return next_ >= size_; }
  uint8_t Next() { return empty() ? 0 : data_[next_++]; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

// Keys a byte can stand for: the four arrows, Enter, a letter, a lone Shift, or no key.
void TypeFor(KeyBuffer& keys, uint8_t byte) {
  static constexpr Key kLetterA{'a', 30};
  const int count = 1 + ((byte >> 3) & 3);
  for (int i = 0; i < count; ++i) {
    switch (byte & 7) {
      case 0:
        keys.Press(kUpKey);
        break;
      case 1:
        keys.Press(kDownKey);
        break;
      case 2:
        keys.Press(kLeftKey);
        break;
      case 3:
        keys.Press(kRightKey);
        break;
      case 4:
        keys.Press(kEnterKey);
        break;
      case 5:
        keys.Press(kLetterA);
        break;
      case 6:
        keys.PressWithoutKey();
        break;
      default:
        return;  // no key this pass
    }
  }
}

// A host that never copies the picture; its waits and error reports read the input, and it
// closes when the input is used up inside a wait.
class FuzzHost : public Host {
 public:
  // Nothing to do at a drawing call: it never looks at one.
  explicit FuzzHost(Input& input) : Host(kNoDrawingLooks), input_(input) {}

  KeyBuffer& Keys() override { return keys_; }
  void Idle() override {
    if (input_.empty()) throw ProgramEnd{0};
    TypeFor(keys_, input_.Next());
  }
  ErrorAnswer AskErrorReport(const ErrorReport& report) override {
    ++reports_;
    if (report.number != 9) Fail("error report with an unexpected number", report.number);
    const uint8_t byte = input_.Next();
    if ((byte & 6) == 6) return ErrorAnswer::kUnavailable;
    if (byte & 1) {
      said_no_ = true;
      return ErrorAnswer::kNo;
    }
    return ErrorAnswer::kYes;
  }

  int reports() const { return reports_; }
  bool said_no() const { return said_no_; }

 private:
  int Look(Picture&, ServiceCall) override { return 0; }
  Input& input_;
  KeyBuffer keys_;
  int reports_ = 0;
  bool said_no_ = false;
};

void CheckPlace(const GameState& state) {
  const int cell = state.PlayerCell;
  if (cell < 1 || cell > kLastCell) Fail("PlayerCell outside the map", cell);
  if (!TheWorld().walks.Reaches(cell)) Fail("PlayerCell not reachable from the start", cell);
  const ViewOffsets kept = ViewOffsetsFor(cell);
  if (state.ViewOffsetX != kept.x) Fail("ViewOffsetX", state.ViewOffsetX);
  if (state.ViewOffsetY != kept.y) Fail("ViewOffsetY", state.ViewOffsetY);
}

void Explore(Game& game, FuzzHost& host, Input& input) {
  for (int pass = 0; pass < kMaxExplorationPasses && !input.empty(); ++pass) {
    const int cell_before = game.state.PlayerCell;
    const int reports_before = host.reports();
    TypeFor(host.Keys(), input.Next());
    ExplorationPass(game);
    CheckPlace(game.state);
    // The one error the game can meet is a step south off the last row, and it is refused.
    if (host.reports() != reports_before) {
      if (host.reports() != reports_before + 1) Fail("reports in one pass", host.reports());
      if (RowOf(cell_before) != kMapRows) Fail("error report away from the last row", cell_before);
      if (game.state.KeyText != kDownText) Fail("error report on a key other than Down", 0);
      if (game.state.PlayerCell != cell_before) Fail("step off the map stood", cell_before);
    }
  }
}

void Run(Input& input) {
  FuzzHost host(input);
  ScreenServices services(host);
  Game game(services);
  try {
    StartUp(game);
    const uint8_t how = input.Next();
    if (how & 1) {
      bool left = false;
      for (int pass = 0; pass < kMaxMenuPasses && !left && !input.empty(); ++pass) {
        TypeFor(host.Keys(), input.Next());
        left = TitleMenuPass(game);
        const int selection = game.state.MenuSelection;
        if (selection < 1 || selection > 3) Fail("MenuSelection after a menu pass", selection);
      }
      if (!left) return;
      if (game.state.MenuSelection != 1) Fail("left the menu for the story", 0);
      StoryScreens(game);
      CheckPlace(game.state);
    } else {
      // Starting in the last row makes the step south off the map easy to find.
      const std::vector<int>& cells =
          how & 2 ? TheWorld().last_row_cells : TheWorld().walks.cells();
      const int pick = (input.Next() << 8) | input.Next();
      const int cell = cells[pick % cells.size()];
      game.state.PlayerCell = cell;
      game.state.ViewOffsetX = ViewOffsetsFor(cell).x;
      game.state.ViewOffsetY = ViewOffsetsFor(cell).y;
    }
    Explore(game, host, input);
  } catch (const ProgramEnd& end) {
    // No in the error report ends with the error's number; every other way out with 0.
    const int expected = host.said_no() ? kErrorExitStatus : 0;
    if (end.status != expected) Fail("exit status", end.status);
  }
}

}  // namespace
}  // namespace korvela::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvela::fuzz::Input input(data, size);
  korvela::fuzz::Run(input);
  return 0;
}
