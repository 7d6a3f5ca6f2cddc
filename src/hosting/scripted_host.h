// A host with no window: keys typed from a script, error reports answered from a script, and a
// scripted close that ends a run exactly as a close of the real program does.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "machine/host.h"

namespace korvela {

// The script runs in order at the game's checkpoints. Typing happens as soon as the script
// reaches it; AfterPolls and InWait hold the rest of the script back. When the script is used
// up it closes the game at the next checkpoint. A wait that the script can never end also
// closes the game, and ran_dry() tells so.
class ScriptedHost : public Host {
 public:
  ScriptedHost& Type(Key key);
  ScriptedHost& Type(std::initializer_list<Key> keys);
  // A lone Shift: a press with no key.
  ScriptedHost& PressShift();
  // Holds the rest of the script until n more key polls have been completed.
  ScriptedHost& AfterPolls(int n);
  // Holds the rest of the script until the game waits for a key.
  ScriptedHost& InWait();
  // Holds the rest of the script until the game's n-th checkpoint since its start, so keys
  // typed next arrive exactly where another host saw them arrive.
  ScriptedHost& AtCheckpoint(uint64_t n);
  ScriptedHost& Close();
  // Answers for the error reports, in order; with none left a report counts as unavailable.
  ScriptedHost& Answer(ErrorAnswer answer);
  // Keeps the explorer's place in memory, starting from `kept` (none: nothing kept yet). Until
  // asked, the host keeps nothing, as every host of the tests.
  ScriptedHost& KeepPlacesInMemory(std::optional<int> kept = std::nullopt);

  KeyBuffer& Keys() override { return keys_; }
  void Idle() override;
  ErrorAnswer AskErrorReport(const ErrorReport& report) override;
  // Keeps a copy of the last picture, which a test can look at after the game.
  void GameEnded(Picture& last_picture) noexcept override;
  void KeepPlace(int cell) override;
  std::optional<int> KeptPlace() override;

  int polls() const { return polls_; }
  bool ran_dry() const { return ran_dry_; }
  // Whether the run ended by the script closing the game, rather than by the game itself.
  bool closed() const { return closed_; }
  const std::vector<ErrorReport>& reports() const { return reports_; }
  // The place kept in memory, and every cell the game handed over to keep, in order.
  std::optional<int> kept_place() const { return kept_place_; }
  const std::vector<int>& places_kept() const { return places_kept_; }
  // The picture as the game left it; none before the game has ended.
  const Picture* last_picture() const { return last_picture_.get(); }

 protected:
  // At every poll and wait, and at the drawing calls where the script could go on: the
  // checkpoint it holds for, or the first after it ran out.
  int Look(Picture& picture, ServiceCall call) override;

 private:
  struct TypeKey {
    Key key;
  };
  struct Shift {};
  struct WaitPolls {
    int count;
  };
  struct WaitForWait {};
  struct WaitCheckpoint {
    uint64_t number;
  };
  struct CloseAction {};
  using Action = std::variant<TypeKey, Shift, WaitPolls, WaitForWait, WaitCheckpoint, CloseAction>;

  // Runs the script as far as it can go now; throws ProgramEnd when it closes.
  void Advance(bool in_wait);
  [[noreturn]] void CloseGame();

  KeyBuffer keys_;
  std::deque<Action> script_;
  std::deque<ErrorAnswer> answers_;
  std::vector<ErrorReport> reports_;
  std::unique_ptr<Picture> last_picture_;
  bool keeps_places_ = false;
  std::optional<int> kept_place_;
  std::vector<int> places_kept_;
  int polls_ = 0;
  int polls_at_hold_ = -1;
  bool ran_dry_ = false;
  bool closed_ = false;
};

}  // namespace korvela
